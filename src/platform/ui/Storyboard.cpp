/*
 * Keeps a registry of storyboards by name, each mapping scene identifiers to factories and segues
 * to destination scenes. Screens are created on request by running a scene's factory, after which
 * the controller is marked with its storyboard and scene. Navigation scenes are factories too, and
 * create their root screen through the same path. Picture lists are held as functions and only
 * called when prefetching.
 */
#include "platform/ui/Storyboard.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace olvy {

namespace {

// The line break keeps the two parts apart: without it, "a" with "bc" and "ab" with "c" would
// share a key. An empty source gives the key used for segues from any scene.
QString segueKey(const QString& source, const QString& identifier)
{
    return source + QLatin1Char('\n') + identifier;
}

QHash<QString, Storyboard*>& storyboards()
{
    static QHash<QString, Storyboard*> all;
    return all;
}

} // namespace

Storyboard::Storyboard(const QString& name)
{
    setObjectName(name);
}

Storyboard& Storyboard::named(const QString& name)
{
    // A reference to the slot in the hash, so the assignment below registers the new storyboard.
    Storyboard*& storyboard = storyboards()[name];
    if (!storyboard)
        storyboard = new Storyboard(name);
    return *storyboard;
}

Storyboard* Storyboard::storyboardWithName(const QString& name)
{
    // Looks up with value, not the index operator, so asking for an unknown name does not add an
    // entry.
    Storyboard* storyboard = storyboards().value(name);
    return storyboard && !storyboard->m_scenes.isEmpty() ? storyboard : nullptr;
}

void Storyboard::addScene(const QString& identifier, Factory factory)
{
    // Adding an identifier again replaces its factory.
    m_scenes.emplace(identifier, std::move(factory));
}

void Storyboard::addNavigationScene(const QString& identifier, const QString& rootScene)
{
    m_navigationScenes.insert(identifier);
    // The root scene is looked up when the screen is made, so it may be registered after this one.
    // A root that cannot be made gives nullptr instead of an empty stack.
    addScene(identifier, [this, rootScene]() -> ViewController* {
        ViewController* root = instantiateViewControllerWithIdentifier(rootScene);
        return root ? new NavigationController(root) : nullptr;
    });
}

QStringList Storyboard::screenScenes() const
{
    QStringList screens;
    for (auto scene = m_scenes.constBegin(); scene != m_scenes.constEnd(); ++scene) {
        if (!m_navigationScenes.contains(scene.key()))
            screens.append(scene.key());
    }
    // The hash has no fixed order, so sorting is what makes the result repeatable.
    screens.sort();
    return screens;
}

void Storyboard::addSegue(const QString& sourceScene, const QString& identifier, const QString& destinationScene)
{
    m_segues.insert(segueKey(sourceScene, identifier), destinationScene);
}

// A segue registered for the source scene itself wins over one registered for any scene. With
// neither, the result is an empty string.
QString Storyboard::destinationOfSegue(const QString& sourceScene, const QString& identifier) const
{
    const auto own = m_segues.constFind(segueKey(sourceScene, identifier));
    if (own != m_segues.constEnd())
        return *own;
    return m_segues.value(segueKey(QString(), identifier));
}

ViewController* Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier)
{
    const auto scene = m_scenes.constFind(identifier);
    // An empty factory counts as an unknown scene, since calling it would throw.
    if (scene == m_scenes.constEnd() || !*scene) {
        SystemLog::write(QStringLiteral("Storyboard (%1) doesn't contain a view controller with identifier '%2'")
                             .arg(name(), identifier));
        return nullptr;
    }
    ViewController* controller = (*scene)();
    if (!controller)
        return nullptr;
    controller->m_storyboard = this;
    controller->m_sceneIdentifier = identifier;
    // The screens inside a navigation scene come from this storyboard too.
    if (auto* navigation = qobject_cast<NavigationController*>(controller)) {
        for (ViewController* inside : navigation->viewControllers()) {
            // A screen that already has a storyboard keeps it. The root of a navigation scene was
            // marked when it was created, so this is for screens that a factory put on the stack
            // directly.
            if (!inside->m_storyboard)
                inside->m_storyboard = this;
        }
    }
    return controller;
}

ViewController* Storyboard::instantiateInitialViewController()
{
    return instantiateViewControllerWithIdentifier(m_initialScene);
}

void Storyboard::addScenePictures(const QString& identifier, std::function<QStringList()> pictures)
{
    for (auto& [scene, known] : m_scenePictures) {
        if (scene == identifier) {
            // Replaced in place, so the scene keeps its turn in the decoding order.
            known = std::move(pictures);
            return;
        }
    }
    m_scenePictures.append({identifier, std::move(pictures)});
}

void Storyboard::prefetchScenePictures() const
{
    QStringList names;
    for (const auto& scene : m_scenePictures)
        names += scene.second();
    // Keeps the first of equal names, so a picture shared by scenes is asked for once, at its
    // earliest place: a, b and b, c become a, b, c.
    names.removeDuplicates();
    Image::prefetch(names);
}

// The storyboard itself stays registered, so references from named remain valid, but
// storyboardWithName gives nullptr until a scene is added again.
void Storyboard::clear()
{
    m_scenePictures.clear();
    m_scenes.clear();
    m_navigationScenes.clear();
    m_segues.clear();
    m_initialScene.clear();
}

} // namespace olvy
