#pragma once

#include "app/OlvyBaseViewController.h"

#include <future>

namespace olvy {

class Button;
class Control;
class Label;

// The first screen: the retailer's welcome, the choice of interface language and the way in.
class OlvyIntroViewController : public OlvyBaseViewController {
    Q_OBJECT
public:
    OlvyIntroViewController();

    // Starts decoding the intro's picture, the largest of the first screen, while the launch
    // runs; the decode's end, to be kept while the application lives.
    [[nodiscard]] static std::future<void> preparePictures();

    // Tags of the language buttons.
    static constexpr int kEnglishTag = 101;
    static constexpr int kFrenchTag = 102;
    static constexpr int kGermanTag = 103;
    static constexpr int kDutchTag = 104;

    Label* titleLabel = nullptr;
    Label* bodyLabel = nullptr;
    Button* goButton = nullptr;
    Label* broughtToYouLabel = nullptr;
    Button* enButton = nullptr;
    Button* frButton = nullptr;
    Button* nlButton = nullptr;

    // Action of the language buttons: the sender's tag chooses the language.
    void selectLanguage(Control* sender);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;
    void configureView() override;
    void addHomeButton() override {}

private:
    void fillTexts();
    void showSelectedLanguage();
};

} // namespace olvy
