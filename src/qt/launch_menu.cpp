#include "qt/launch_menu.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>

#include "qt/text_codec.h"

namespace quorvel::qt {

QMenu& installLaunchMenu(QWidget& button, forms::Application& app, TForm1& form) {
    auto* menu = new QMenu(&button);
    menu->setObjectName(QStringLiteral("LaunchMenu"));
    // The menu opens on a right click and on the keyboard's menu key or Shift+F10.
    button.setContextMenuPolicy(Qt::CustomContextMenu);
    // A pop-up is a window of its own and takes no font from the button: it is given the
    // window's, as every control of the window has it whatever the desktop theme's font.
    const auto windowFont = [&button] {
        QFont font = button.font();
        font.setResolveMask(QFont::AllPropertiesResolved);
        return font;
    };
    menu->setFont(windowFont());
    QObject::connect(&button, &QWidget::customContextMenuRequested, menu,
                     [menu, &button, windowFont](const QPoint& at) {
                         menu->setFont(windowFont());
                         menu->exec(button.mapToGlobal(at));
                     });

    QAction* copy = menu->addAction(QStringLiteral("Copy command line"));
    copy->setObjectName(QStringLiteral("CopyCommandLine"));
    QObject::connect(copy, &QAction::triggered, &button, [&app, &form] {
        app.dispatch([&form] {
            const QString line = fromNative(form.launchCommandLine());
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->setText(line);
            // X11 terminals paste the selection with the middle button.
            if (clipboard->supportsSelection())
                clipboard->setText(line, QClipboard::Selection);
        });
    });

    QAction* open = menu->addAction(QStringLiteral("Open script"));
    open->setObjectName(QStringLiteral("OpenScript"));
    QObject::connect(open, &QAction::triggered, &button,
                     [&app, &form] { app.dispatch([&form] { form.OpenScriptClick(); }); });
    return *menu;
}

}  // namespace quorvel::qt
