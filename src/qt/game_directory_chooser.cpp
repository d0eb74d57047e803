#include "qt/game_directory_chooser.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QList>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "forms/application.h"
#include "ui/command_line.h"
#include "ui/game_directory.h"
#include "ui/recent_directories.h"

namespace quorvel::qt {

namespace {

// Paths and the messages naming them are in the file system's own bytes.
QString fromNative(const std::string& text) {
    return QFile::decodeName(QByteArray::fromStdString(text));
}

std::string toNative(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

void tell(QWidget* owner, const std::string& why) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    fromNative(forms::errorBoxText(why)), QMessageBox::Ok, owner);
    box.exec();
}

// The recent directories in the places Qt's own chooser offers them: the sidebar (below the
// standard places) and the history of its "Look in" box.
void offer(QFileDialog& dialog, const std::vector<std::string>& recent) {
    QList<QUrl> places = dialog.sidebarUrls();
    QStringList history;
    for (const std::string& dir : recent) {
        const QString path = fromNative(dir);
        const QUrl url = QUrl::fromLocalFile(path);
        if (!places.contains(url))
            places.append(url);
        history.append(path);
    }
    dialog.setSidebarUrls(places);
    dialog.setHistory(history);
}

// Qt's own chooser keeps a history of its own among the user's settings (QtProject.conf) and
// writes it whenever it closes, Cancel included. The program keeps its list in the recent file
// and writes nothing on Cancel, so while the chooser lives Qt's settings point below /dev/null,
// where no folder can be made, whoever runs the program: Qt reads nothing there and its write
// fails quietly, leaving nothing behind even when the program is stopped meanwhile. (Windows
// keeps these settings in the registry, which this does not reach.)
#ifdef _WIN32
struct QtSettingsSetAside {};
#else
class QtSettingsSetAside {
public:
    QtSettingsSetAside() { pointAt(QStringLiteral("/dev/null/quorvel")); }
    ~QtSettingsSetAside() {
        pointAt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QtSettingsSetAside(const QtSettingsSetAside&) = delete;
    QtSettingsSetAside& operator=(const QtSettingsSetAside&) = delete;

private:
    static void pointAt(const QString& folder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
};
#endif

// Qt's chooser sizes its sidebar and columns for the font it was built with; a desktop theme's
// font, set once the loop runs, and longer folder names than "Computer" would be cut. So they are
// fitted again whenever the chooser is shown or its font changes.
class FitToFont : public QObject {
public:
    explicit FitToFont(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::FontChange))
            QTimer::singleShot(0, this, [this] { fit(); });  // once the layout has its sizes
        return false;
    }

private:
    void fit() {
        auto* sidebar = dialog_.findChild<QListView*>(QStringLiteral("sidebar"));
        if (sidebar != nullptr) {
            const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                               sidebar->verticalScrollBar()->sizeHint().width();
            sidebar->setMinimumWidth(std::min(needed, dialog_.width() / 3));
        }
        int missing = 0;
        for (auto* header : dialog_.findChildren<QHeaderView*>()) {
            if (header->orientation() != Qt::Horizontal)
                continue;
            // A column narrower than its caption gets the caption's width; the others keep
            // Qt's.
            int needed = 0;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const int width =
                    std::max(header->sectionSize(section), header->sectionSizeHint(section));
                header->resizeSection(section, width);
                needed += width;
            }
            if (header->isVisible())
                missing = std::max(missing, needed - header->width());
        }
        // Wider by what the columns lack and a little more, as Qt pads the sections it lays
        // out itself, as far as the screen allows.
        if (missing > 0 && dialog_.screen() != nullptr) {
            const int wanted =
                dialog_.width() + missing + 4 * dialog_.fontMetrics().averageCharWidth();
            const int room = dialog_.screen()->availableGeometry().width() * 9 / 10;
            dialog_.resize(std::max(dialog_.width(), std::min(wanted, room)), dialog_.height());
        }
    }

    QFileDialog& dialog_;
};

}  // namespace

std::string recentDirectoriesFileOfUser() {
#ifdef _WIN32
    return recentDirectoriesFile(std::getenv("APPDATA"), nullptr);
#else
    return recentDirectoriesFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
#endif
}

bool chooseGameDirectory(const std::string& recentFile) {
    std::vector<std::string> recent;
    try {
        recent = loadRecentDirectories(recentFile);
    } catch (const std::exception& error) {
        // The chooser still works without the list; the player learns why it is empty.
        tell(nullptr, error.what());
    }
    [[maybe_unused]] const QtSettingsSetAside qtSettings{};
    QFileDialog dialog(nullptr, QStringLiteral("Choose the Kingpin directory"),
                       recent.empty() ? QDir::homePath() : fromNative(recent.front()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    offer(dialog, recent);
    new FitToFont(dialog);  // owned by the dialog
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString picked = dialog.selectedFiles().front();
        const std::string dir = toNative(picked);
        std::string why = gameDirectoryRefusal(dir);
        if (why.empty())
            why = enterGameDirectory(dir);
        if (why.empty()) {
            try {
                saveRecentDirectories(recentFile, withChosenDirectory(recent, dir));
            } catch (const std::exception& error) {
                tell(nullptr, error.what());
            }
            return true;
        }
        tell(&dialog, why);
        // Again from the refused folder: the game is often one level further down.
        if (QFileInfo(picked).isDir())
            dialog.setDirectory(picked);
    }
}

}  // namespace quorvel::qt
