#pragma once
// Asks now and then after the game starts still pending, so a start that fails after the Launch
// handler has returned shows its error box while the window stays usable.

#include <QObject>
#include <QTimer>

#include "forms/application.h"
#include "platform/wine_start.h"

namespace quorvel::qt {

class StartWatcher : public QObject {
public:
    StartWatcher(forms::Application& app, PendingStarts& pending, QObject* parent = nullptr);

private:
    void check();
    forms::Application& app_;
    PendingStarts& pending_;
    QTimer timer_;
};

}  // namespace quorvel::qt
