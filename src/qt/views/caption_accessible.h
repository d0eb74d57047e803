#pragma once
// What assistive tools see of a widget that shows a caption (label panels, labels, links, the
// status strip): its caption as its name and text, and the input it labels, if any.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>
#include <functional>

namespace quorvel::qt {

class CaptionAccessible : public QAccessibleWidget {
public:
    // `role` and `caption` are asked each time, as both may change; `activate`, when set, is
    // the Press action of a link.
    CaptionAccessible(QLabel* label, std::function<QAccessible::Role()> role,
                      std::function<QString()> caption, std::function<void()> activate = {});

    QAccessible::Role role() const override { return role_(); }
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QLabel& label() const { return *static_cast<QLabel*>(widget()); }
    std::function<QAccessible::Role()> role_;
    std::function<QString()> caption_;
    std::function<void()> activate_;
};

// The input a label names: it reports the label as its name and as its labelled-by relation.
void nameByLabel(QLabel& label, QWidget* input, const QString& caption);

}  // namespace quorvel::qt
