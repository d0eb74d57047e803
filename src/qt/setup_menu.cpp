#include "qt/setup_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <string>
#include <vector>

#include "qt/setup_name_dialog.h"
#include "qt/text_codec.h"
#include "settings/setups.h"

namespace quorvel::qt {

namespace {

// A name as a menu item shows it: an "&" is a letter here, not the item's key.
QString itemText(const std::string& name) {
    QString text = fromAnsi(name);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// A pop-up is a window of its own: it takes the font of the menu it opens from, as every control
// of the window keeps the window's font whatever the desktop theme's.
void followFont(QMenu& submenu, const QWidget& from) {
    QFont font = from.font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    submenu.setFont(font);
}

bool confirmed(QWidget& window, const QString& question) {
    return QMessageBox::question(&window, QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

void addSetupItems(QWidget& menu, QWidget& window, forms::Application& app, TForm1& form) {
    auto* save = new QAction(QStringLiteral("Save setup as..."), &menu);
    save->setObjectName(QStringLiteral("SaveSetupAs"));
    QObject::connect(save, &QAction::triggered, &menu, [&window, &app, &form] {
        app.dispatch([&window, &form] {
            if (const auto name = askSetupName(&window))
                form.SaveSetupAs(*name);
        });
    });
    menu.addAction(save);

    // Both submenus are made once and filled as they open, from the setups on disk then, so
    // assistive tools keep the same menus and a setup saved or removed meanwhile shows.
    auto* setups = new QMenu(QStringLiteral("Setups"), &menu);
    setups->setObjectName(QStringLiteral("SetupsMenu"));
    setups->menuAction()->setObjectName(QStringLiteral("Setups"));
    auto* removal = new QMenu(QStringLiteral("Delete setup"), setups);
    removal->setObjectName(QStringLiteral("DeleteSetupMenu"));
    removal->menuAction()->setObjectName(QStringLiteral("DeleteSetup"));
    followFont(*setups, menu);
    followFont(*removal, menu);

    QObject::connect(setups, &QMenu::aboutToShow, setups, [setups, removal, &menu, &app, &form] {
        followFont(*setups, menu);
        setups->clear();
        const std::vector<std::string> names = listSetups();
        if (names.empty()) {
            QAction* none = setups->addAction(QStringLiteral("No setups saved"));
            none->setObjectName(QStringLiteral("NoSetups"));
            none->setEnabled(false);
            return;
        }
        for (const std::string& name : names) {
            QAction* item = setups->addAction(itemText(name));
            QObject::connect(item, &QAction::triggered, setups, [name, &app, &form] {
                app.dispatch([&name, &form] { form.LoadSetup(name); });
            });
        }
        setups->addSeparator();
        setups->addAction(removal->menuAction());
    });
    QObject::connect(
        removal, &QMenu::aboutToShow, removal, [removal, setups, &window, &app, &form] {
            followFont(*removal, *setups);
            removal->clear();
            for (const std::string& name : listSetups()) {
                QAction* item = removal->addAction(itemText(name));
                QObject::connect(item, &QAction::triggered, removal, [name, &window, &app, &form] {
                    app.dispatch([&name, &window, &form] {
                        if (confirmed(window,
                                      QStringLiteral("Delete the setup %1?").arg(fromAnsi(name))))
                            form.DeleteSetup(name);
                    });
                });
            }
        });
    menu.addAction(setups->menuAction());
}

}  // namespace quorvel::qt
