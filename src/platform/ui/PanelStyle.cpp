/*
 * Builds the controls that panels share and styles them alike. The button and label are returned
 * without a parent, so the caller has to place them in a view.
 */
#include "platform/ui/PanelStyle.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace olvy::panelstyle {

QString text(const QString& key)
{
    // Falling back to the key keeps a missing translation visible instead of leaving the control
    // blank.
    return Bundle::mainBundle().runTimeLocalizedStringForKey(key, QString(), QString()).value_or(key);
}

Button* textButton(const QString& name, const QString& title)
{
    auto* button = new Button(title);
    button->setObjectName(name);
    button->setFont(Font::avenirHeavy(16));
    button->setTitleColor(kAccent);
    button->setBorderWidth(1);
    button->setBorderColor(QColor(0, 0, 0, 40));
    button->setCornerRadius(6);
    return button;
}

Label* statusLabel(const QString& name)
{
    auto* label = new Label;
    label->setObjectName(name);
    label->setFont(Font::helveticaNeue(15));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(2);
    return label;
}

void showStatus(Label* label, const QString& text, bool failure)
{
    // The colour is set on every call, so progress shown after a failure does not stay red.
    label->setTextColor(failure ? kFailure : kProgress);
    label->setText(text);
}

} // namespace olvy::panelstyle
