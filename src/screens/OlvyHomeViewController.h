#pragma once

#include "app/OlvyBaseViewController.h"

namespace olvy {

class Button;
class Control;

// The five ways in: match a favourite, explore the families, search by scent, browse the
// styles, search by brand.
class OlvyHomeViewController : public OlvyBaseViewController {
    Q_OBJECT
public:
    OlvyHomeViewController();

    // The buttons' pictures.
    static QStringList pictures();

    Button* matchButton = nullptr;
    Button* exploreButton = nullptr;
    Button* scentButton = nullptr;
    Button* styleButton = nullptr;
    Button* brandButton = nullptr;
    // The mode handed to the search screen by the next "show_search_segue".
    qint32 searchType = 0;

    // Puts a title and a body text on `button`, the title `topPadding` points below its top.
    void configureButton(Button* button, const QString& title, const QString& body, int topPadding);
    void buttonPressed(Control* sender);
    void showFragranceSearch();
    void showBrandSearch();
    void showScentSearch();

    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void configureView() override;
    void addHomeButton() override {}

private:
    void showSearch(qint32 type);
};

} // namespace olvy
