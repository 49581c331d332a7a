// What a shopper waits for on the main thread when choosing E-mail or Print on a details
// screen: the picture of the screen (brand mark laid on, the view tree rendered, the mark
// taken off) and, for e-mail, its PNG encoding and the message built around it. The window is
// 1024 x 768 (1x) and a letterboxed 1920 x 1080 kiosk display (1.40625 pixels per point).

#include "app/FragranceCard.h"
#include "data/FragranceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Graphics.h"
#include "platform/mail/MailMessage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "screens/OlvyFragranceDetailsViewController.h"
#include "screens/OlvyStoryboard.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

using namespace olvy;

namespace {

struct Shared {
    Window window;
    OlvyFragranceDetailsViewController* details = nullptr;

    Shared()
    {
        registerStoryboard();
        UserDefaults::standardUserDefaults().setStringArray({QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
        Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
        auto* navigation = new NavigationController(storyboard.instantiateViewControllerWithIdentifier(scenes::kHome));
        window.setRootViewController(navigation);
        window.show();
        details = qobject_cast<OlvyFragranceDetailsViewController*>(storyboard.instantiateViewControllerWithIdentifier(scenes::kFragranceDetails));
        FragranceDestination::handOver(details,
            FragranceManager().findFragrancesForSearchTerm(QStringLiteral("Blue Hour"), QStringLiteral("en")).value(0));
        navigation->pushViewController(details, false);
        QCoreApplication::processEvents();
        window.layoutIfNeeded();
    }
};

Shared* g_shared = nullptr;

void withWindow(benchmark::State& state, const QSize& size, const std::function<void()>& work)
{
    g_shared->window.resize(size);
    QCoreApplication::processEvents();
    for (auto _ : state)
        work();
}

void registerAt(const char* name, const std::function<void()>& work)
{
    for (const auto& [label, size] : {std::pair{"1x", QSize(1024, 768)}, std::pair{"1920x1080", QSize(1920, 1080)}}) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + label).c_str(),
            [size = size, work](benchmark::State& state) { withWindow(state, size, work); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    OffscreenBenchApplication application(argc, argv);
    Shared shared;
    g_shared = &shared;

    registerAt("print_picture", [] {
        benchmark::DoNotOptimize(g_shared->details->pictureOfScreen());
        g_shared->details->removeBrandImage();
    });
    registerAt("mail_picture_png_message", [] {
        const QByteArray png = Graphics::pngData(g_shared->details->pictureOfScreen());
        g_shared->details->removeBrandImage();
        const MailMessage message{QStringLiteral("kiosk@shop.example"), QStringLiteral("anna@example.com"), QStringLiteral("Blue Hour Regatta"),
            QStringLiteral("Discover more fragrances."), MailAttachment{png, QStringLiteral("image/png"), QStringLiteral("fragrance.png")}};
        benchmark::DoNotOptimize(message.toMime(QDateTime::currentDateTimeUtc()));
    });

    return OffscreenBenchApplication::run();
}
