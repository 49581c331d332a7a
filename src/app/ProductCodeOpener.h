#pragma once

#include "data/Fragrance.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace olvy {

class NavigationController;
class ViewController;

// Opens what a product code names in the main screen stack: no code returns to the first
// screen; a code that matches nothing says so in an alert and returns there too; one stocked
// fragrance opens its details over the home screen, one the shop does not sell its
// not-stocked screen, and several a list of them ordered by name in the user language.
// One no-match alert at most is up: a further code that matches nothing leaves it as it is,
// and a code that opens something closes it.
class ProductCodeOpener {
public:
    explicit ProductCodeOpener(NavigationController* navigation);

    void openCode(const std::optional<QString>& code);

private:
    void showNoMatch();
    void showFragrance(const Fragrance& fragrance);
    void showList(QList<Fragrance> fragrances, const QString& code);
    // Leaves the stack at the home screen (pushed over the first screen when not on it) and
    // pushes `screen` on it.
    void pushOverHome(ViewController* screen);

    QPointer<NavigationController> m_navigation;
};

} // namespace olvy
