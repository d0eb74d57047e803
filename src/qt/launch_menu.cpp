#include "qt/launch_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "qt/text_codec.h"

namespace quorvel::qt {

void installLaunchMenu(QWidget& button, forms::Application& app, TForm1& form) {
    // The menu opens on a right click and on the keyboard's menu key or Shift+F10.
    button.setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* copy = new QAction(QStringLiteral("Copy command line"), &button);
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
    button.addAction(copy);

    auto* open = new QAction(QStringLiteral("Open script"), &button);
    open->setObjectName(QStringLiteral("OpenScript"));
    QObject::connect(open, &QAction::triggered, &button,
                     [&app, &form] { app.dispatch([&form] { form.OpenScriptClick(); }); });
    button.addAction(open);
}

}  // namespace quorvel::qt
