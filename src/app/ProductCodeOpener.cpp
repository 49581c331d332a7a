/*
 * Turns a product code into screens: openCode() looks the code up in the catalogue, and the number
 * of rows left decides between showNoMatch(), showFragrance() and showList(). The last two build
 * their screen first and end in pushOverHome(), which takes the screen over and rearranges the
 * stack beneath it. The no-match alert is kept in no member; it is found again by its object name
 * among the visible alerts. The navigation controller may go before this object does, so it is
 * checked for null before use.
 */
#include "app/ProductCodeOpener.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyBaseViewController.h"
#include "app/ProductCode.h"
#include "app/Scenes.h"
#include "data/FragranceManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace olvy {

namespace {

const QString kNoMatchAlertName = QStringLiteral("noMatchingFragranceAlert");

// The no-match alert of an earlier code while it is still up, or null.
AlertView* shownNoMatchAlert()
{
    const QList<AlertView*> alerts = AlertView::visibleAlerts();
    const auto found = std::find_if(alerts.cbegin(), alerts.cend(), [](const AlertView* alert) { return alert->objectName() == kNoMatchAlertName; });
    return found == alerts.cend() ? nullptr : *found;
}

} // namespace

ProductCodeOpener::ProductCodeOpener(NavigationController* navigation)
    : m_navigation(navigation)
{
}

void ProductCodeOpener::openCode(const std::optional<QString>& code)
{
    if (!code) {
        if (m_navigation)
            m_navigation->popToRootViewControllerAnimated(true);
        return;
    }
    const QString language = LanguageUtil::userLanguage();
    // The filter runs before the rows are counted, because the count picks the screen. For the
    // code "50_" the query can also return a row with "501", which is dropped here.
    const QList<Fragrance> fragrances =
        fragrancesWithProductCodePrefix(FragranceManager().findFragrancesForEpos(*code, language), *code);
    // This branch returns before the dismissal below, so an alert already up stays up instead of
    // being closed and shown again.
    if (fragrances.isEmpty()) {
        showNoMatch();
        return;
    }
    // What this code opens answers the customer now: an earlier code's no-match alert goes.
    if (AlertView* earlier = shownNoMatchAlert())
        earlier->dismissWithClickedButtonIndex(0);
    if (fragrances.size() == 1)
        showFragrance(fragrances.first());
    else
        showList(fragrances, *code);
}

void ProductCodeOpener::showNoMatch()
{
    // Codes scanned in a row that match nothing share one alert: it already says so.
    if (!shownNoMatchAlert()) {
        auto* alert = new AlertView(localizedString(QStringLiteral("no_matching_fragrance.title")),
            localizedString(QStringLiteral("no_matching_fragrance.message")), localizedString(QStringLiteral("all.ok")));
        // shownNoMatchAlert() recognises the alert by this name alone; without it each unmatched
        // code would add another alert.
        alert->setObjectName(kNoMatchAlertName);
        alert->show();
    }
    if (m_navigation)
        m_navigation->popToRootViewControllerAnimated(true);
}

void ProductCodeOpener::showFragrance(const Fragrance& fragrance)
{
    ViewController* screen =
        Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(fragrance.stocked ? scenes::kFragranceDetails : scenes::kNotStocked);
    if (!screen)
        return;
    // The fragrance is handed over before the push, so the screen has its data when it appears.
    FragranceDestination::handOver(screen, fragrance);
    pushOverHome(screen);
}

void ProductCodeOpener::showList(QList<Fragrance> fragrances, const QString& code)
{
    ViewController* screen = Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kResults);
    // The cast also gives null for a null screen, and deleting null does nothing, so one branch
    // covers both a screen that could not be made and one that takes no list.
    auto* list = dynamic_cast<FragranceListDestination*>(screen);
    if (!list) {
        delete screen;
        return;
    }
    // The catalogue orders by the English name; the list shows names in the user language.
    QCollator collator{QLocale(LanguageUtil::userLanguage())};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal and keep the order they came in, as the sort is
    // stable. A missing name is compared as empty text.
    std::stable_sort(fragrances.begin(), fragrances.end(), [&collator](const Fragrance& a, const Fragrance& b) {
        return collator.compare(a.name.value_or(QString()), b.name.value_or(QString())) < 0;
    });
    list->setFragranceList(fragrances, Image(), QString());
    // "2 fragrances for code 500…": the heading says why the till's code opened a list.
    screen->setTitle(stringWithFormat(stringWithFormat(localizedString(QStringLiteral("results.codes.title")),
                                          QString::number(fragrances.size())),
        code + QStringLiteral("…")));
    pushOverHome(screen);
}

void ProductCodeOpener::pushOverHome(ViewController* screen)
{
    // The screen has no other owner yet, so it is deleted here when there is no stack to take it.
    if (!m_navigation) {
        delete screen;
        return;
    }
    // The steps that prepare the stack are not animated; only the final push is, so the customer
    // sees a single transition.
    if (ViewController* home = homeScreenIn(m_navigation)) {
        m_navigation->popToViewController(home, false);
    } else {
        // If no home screen can be made either, the new screen lands directly on the first one.
        m_navigation->popToRootViewControllerAnimated(false);
        if (ViewController* newHome = Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kHome))
            m_navigation->pushViewController(newHome, false);
    }
    m_navigation->pushViewController(screen, true);
}

} // namespace olvy
