/*
 * Collects the strings by which storyboard scenes and segues are looked up, in two namespaces
 * because names such as kFragranceDetails and kNotStocked occur in both with different values.
 * Being inline, each constant is one object shared by the sources that include it.
 */
#pragma once

#include <QString>

namespace olvy {

// Scene identifiers of the storyboard "Storyboard".
namespace scenes {
// Names the storyboard itself, for Storyboard::named; the constants after it name scenes inside
// it.
inline const QString kStoryboard = QStringLiteral("Storyboard");
inline const QString kNavigation = QStringLiteral("navigation");
inline const QString kIntro = QStringLiteral("intro");
// The scene ProductCodeOpener creates when the stack holds no home screen.
inline const QString kHome = QStringLiteral("home");
inline const QString kSearch = QStringLiteral("search");
inline const QString kResults = QStringLiteral("fragrance_results");
inline const QString kStyle = QStringLiteral("style");
inline const QString kStyleFragrances = QStringLiteral("style_fragrances");
// Screens registered by the details, not-stocked, pyramid and wheel code.
inline const QString kFragranceDetails = QStringLiteral("fragrance_detail_view");
// Takes the place of kFragranceDetails when a scanned fragrance's stocked flag is false.
inline const QString kNotStocked = QStringLiteral("not_stocked");
inline const QString kPyramid = QStringLiteral("pyramid");
inline const QString kWheel = QStringLiteral("wheel");
} // namespace scenes

// Segue identifiers, spelled as the screens perform them.
namespace segues {
inline const QString kShowSearch = QStringLiteral("show_search_segue");
// The value reads "fragance", unlike the scene's identifier; identifiers match only letter for
// letter, so a change here must be made wherever the segue is named.
inline const QString kFragranceDetails = QStringLiteral("fragance_details_segue");
inline const QString kNotStocked = QStringLiteral("not_stocked_segue");
inline const QString kShowResults = QStringLiteral("show_results_segue");
inline const QString kShowFragrances = QStringLiteral("show_fragrances_segue");
inline const QString kShowStyleFragrances = QStringLiteral("show_style_fragrances_segue");
inline const QString kShowStyle = QStringLiteral("show_style_segue");
inline const QString kViewPyramid = QStringLiteral("view_pyramid_segue");
} // namespace segues

} // namespace olvy
