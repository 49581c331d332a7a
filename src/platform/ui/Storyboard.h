#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace olvy {

class ViewController;

// A segue under way: the source screen may hand data to the destination in prepareForSegue.
class StoryboardSegue {
public:
    StoryboardSegue(QString identifier, ViewController* source, ViewController* destination)
        : m_identifier(std::move(identifier)), m_source(source), m_destination(destination) {}

    const QString& identifier() const { return m_identifier; }
    ViewController* sourceViewController() const { return m_source; }
    ViewController* destinationViewController() const { return m_destination; }

private:
    QString m_identifier;
    ViewController* m_source;
    ViewController* m_destination;
};

// The scenes of the application, registered in code by identifier, with the segues between
// them. A segue is pushed on the source's navigation stack (or shown modally without one).
class Storyboard : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ViewController*()>;

    // The storyboard of that name, created empty on first use.
    static Storyboard& named(const QString& name);
    // The storyboard of that name when it has scenes, else nullptr.
    static Storyboard* storyboardWithName(const QString& name);

    QString name() const { return objectName(); }
    void addScene(const QString& identifier, Factory factory);
    // A scene that is a navigation stack with the scene `rootScene` at its bottom.
    void addNavigationScene(const QString& identifier, const QString& rootScene);
    bool hasScene(const QString& identifier) const { return m_scenes.contains(identifier); }
    // The scenes that are one screen each (navigation scenes left out), sorted.
    QStringList screenScenes() const;
    void setInitialScene(const QString& identifier) { m_initialScene = identifier; }
    // A segue called `identifier` from screens of `sourceScene` (empty: from any scene).
    void addSegue(const QString& sourceScene, const QString& identifier, const QString& destinationScene);
    QString destinationOfSegue(const QString& sourceScene, const QString& identifier) const;

    // Where the bundle pictures that every screen of `identifier` shows come from (names for
    // Image::named, asked for when prefetched); a second call for the scene replaces the first.
    void addScenePictures(const QString& identifier, std::function<QStringList()> pictures);
    // Every scene's pictures decoded in the background (Image::prefetch): the large pictures of
    // a screen take a good part of a second to decode, which the first screen of a scene after
    // launch would otherwise spend before it shows.
    void prefetchScenePictures() const;

    // A new screen of the scene; an unknown scene writes one line to the system log and gives nullptr.
    ViewController* instantiateViewControllerWithIdentifier(const QString& identifier);
    ViewController* instantiateInitialViewController();

    // Forgets every scene and segue (tests define their own).
    void clear();

private:
    explicit Storyboard(const QString& name);

    QHash<QString, Factory> m_scenes;
    QSet<QString> m_navigationScenes;
    QHash<QString, QString> m_segues; // "source\nidentifier" -> destination
    // In the order the scenes were added: the first are decoded first.
    QList<std::pair<QString, std::function<QStringList()>>> m_scenePictures;
    QString m_initialScene;
};

} // namespace olvy
