#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace olvy {

class View;

// Interface files: a named layout (a cell, a card, a popover's content) registered in code
// as a function that builds its top-level views; every instantiation builds new ones.
class Nib {
public:
    using Builder = std::function<QList<View*>()>;

    static void registerNib(const QString& name, Builder builder);
    // Convenience for the common file with one top-level view of class T.
    template <typename T>
    static void registerClass(const QString& name)
    {
        registerNib(name, [] { return QList<View*>{new T}; });
    }
    static bool exists(const QString& name);
    // The file's top-level views, owned by the caller; an unknown name writes one line to
    // the system log and gives an empty list.
    static QList<View*> instantiate(const QString& name);
};

} // namespace olvy
