// The main page's QML on the offscreen platform: every element state of the
// page has one item of its kind, each menu entry sits in its menu and the
// toggle in the delete dialog, the layout's named elements exist, and every
// host shows a page inside its own popup while open.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "QmlTestApplication.h"
#include "app/MainPage.h"
#include "app/ProgramMakers.h"
#include "app/ShellState.h"
#include "markup/TypeRegistry.h"
#include "pages/PageTypes.h"
#include "platform/quick/QtCanvasItem.h"
#include "support/markup/MarkupCoverage.h"

namespace tamborelle {
namespace {

QGuiApplication& App() {
    return test::QmlTestApplication();
}

// Whether item, or an item or object above it, is named name.
bool Inside(const QObject* object, const QString& name) {
    for (; object != nullptr; object = object->parent()) {
        if (object->objectName() == name) {
            return true;
        }
        if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
            for (const QQuickItem* up = item; up != nullptr; up = up->parentItem()) {
                if (up->objectName() == name ||
                    (up->parent() != nullptr && up->parent()->objectName() == name)) {
                    return true;
                }
            }
        }
    }
    return false;
}

class MainPageQmlTest : public ::testing::Test {
  protected:
    MainPageQmlTest() : app_(App()) {
        static const bool registered =
            (qmlRegisterType<platform::QtCanvasItem>("Tamborelle", 1, 0, "CanvasPanel"), true);
        (void)registered;
        engine_.rootContext()->setContextProperty(QStringLiteral("shell"), &shell_);
        engine_.rootContext()->setContextProperty(QStringLiteral("sampleHost"), nullptr);
        pages::RegisterPageTypes(engine_);
    }
    QQuickItem* Load(MainPage& page) {
        if (!page.InitializeComponent(engine_)) {
            ADD_FAILURE() << page.LoadErrors().toStdString();
            return nullptr;
        }
        auto* content = qobject_cast<QQuickItem*>(page.Content());
        window_.resize(1280, 800);
        content->setParentItem(window_.contentItem());
        content->setSize(QSizeF(1280, 800));
        window_.show();
        return content;
    }
    QGuiApplication& app_;
    ShellState shell_;
    QQmlEngine engine_;
    QQuickWindow window_;
};

TEST_F(MainPageQmlTest, EveryRowOfTheConnectionTableHasItsElement) {
    MainPage page;
    QQuickItem* content = Load(page);
    ASSERT_NE(content, nullptr);
    // The menus' and the dialog's contents are made while they are open.
    EXPECT_EQ(content->findChild<QObject*>(page.element(63)->objectName()), nullptr) << "made at start-up";
    for (const int menu : {62, 74}) {
        qobject_cast<markup::FlyoutState*>(page.element(menu))->setIsOpen(true);
    }
    QMetaObject::invokeMethod(content->findChild<QObject*>(QStringLiteral("DeleteDialog")), "open");
    QCoreApplication::processEvents();
    EXPECT_EQ(test::MarkupCoverageProblems(page, *content), "");
    // The rows without a state: the canvas, the delete dialog and the layout's named elements.
    for (const char* name : {"canvas", "DeleteDialog", "startupScreen", "insufficientHardware", "notice",
                             "messageDialog", "samplePageLoader"}) {
        EXPECT_NE(content->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    }
    // Each entry in its menu, the toggle in its dialog.
    const auto nested = [&](int from, int to, const char* container) {
        for (int id = from; id <= to; ++id) {
            const QString name = page.element(id)->objectName();
            const auto* item = content->findChild<QObject*>(name);
            ASSERT_NE(item, nullptr) << name.toStdString();
            EXPECT_TRUE(Inside(item, QString::fromLatin1(container)))
                << name.toStdString() << " not in " << container;
        }
    };
    nested(63, 73, "BrushParameterMenu");
    nested(75, 125, "MainMenu");
    nested(126, 126, "DeleteDialog");
    // The canvas lies under everything.
    auto* canvas = content->findChild<QQuickItem*>(QStringLiteral("canvas"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->z(), 0.0);
    EXPECT_EQ(canvas->width(), 1280.0);
}

TEST_F(MainPageQmlTest, TheSplashPictureStaysInTheWindowsMiddleThroughAResize) {
    MainPage page;
    QQuickItem* content = Load(page);
    ASSERT_NE(content, nullptr);
    auto* splash = content->findChild<QQuickItem*>(QStringLiteral("startupScreen"));
    ASSERT_NE(splash, nullptr);
    auto* picture = splash->findChild<QQuickItem*>(QStringLiteral("splashImage"));
    ASSERT_NE(picture, nullptr);
    const auto centred = [&](double width, double height) {
        const QPointF at = picture->mapToItem(content, QPointF(0, 0));
        EXPECT_EQ(picture->width(), 620.0);
        EXPECT_EQ(picture->height(), 300.0);
        EXPECT_EQ(at.x(), std::round((width - 620.0) / 2));
        EXPECT_EQ(at.y(), std::round((height - 300.0) / 2));
        EXPECT_EQ(splash->property("imageRect").toRectF(), QRectF(at, QSizeF(620, 300)));
    };
    centred(1280, 800);
    content->setSize(QSizeF(1001, 640));
    QCoreApplication::processEvents();
    centred(1001, 640);
}

TEST_F(MainPageQmlTest, EachHostShowsItsPageInsideItsOwnPopup) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Hosted.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nRectangle { required property QtObject page; width: 200; height: 100 }\n");
    file.close();
    MainPage page;
    QQuickItem* content = Load(page);
    ASSERT_NE(content, nullptr);
    std::vector<std::unique_ptr<markup::PageBase>> hosted;
    for (int id = MainPage::kFirstHost; id <= MainPage::kLastHost; ++id) {
        const auto host = static_cast<Host>(id);
        hosted.push_back(std::make_unique<markup::PageBase>(QStringLiteral("Hosted"), nullptr,
                                                            QUrl::fromLocalFile(file.fileName())));
        page.InstallPage(host, hosted.back().get());
        page.HostState(host).setOffsets(40.0, 30.0);
        page.HostState(host).setIsOpen(true);
        QCoreApplication::processEvents();
        const auto* shown = qobject_cast<QQuickItem*>(hosted.back()->Content());
        ASSERT_NE(shown, nullptr) << MainPage::PageOf(host).name;
        EXPECT_TRUE(Inside(shown, page.HostState(host).objectName())) << MainPage::PageOf(host).name;
        const QPointF at = shown->mapToScene(QPointF(0, 0));
        EXPECT_EQ(at, QPointF(40.0, 30.0)) << MainPage::PageOf(host).name;
        page.HostState(host).setIsOpen(false);
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Files dragged from a file manager and dropped on the page: the local files
// are asked for the drag's caption and reach the page's drop handling at the
// drop's place; other addresses do not. A drag without a caption is refused
// and its drop reaches nothing.
TEST_F(MainPageQmlTest, DroppedFilesReachThePage) {
    MainPage page;
    std::vector<std::filesystem::path> dropped;
    std::vector<std::filesystem::path> asked;
    std::u16string caption = u"Create new Layer";
    QPointF at;
    page.SetDropSink([&](const std::vector<std::filesystem::path>& files, double x, double y) {
        dropped = files;
        at = QPointF(x, y);
    });
    page.SetDragCaptionSource([&](const std::vector<std::filesystem::path>& files) {
        asked = files;
        return caption;
    });
    QQuickItem* root = Load(page);
    ASSERT_NE(root, nullptr);
    QCoreApplication::processEvents();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/Pictures/cat.png")),
                  QUrl(QStringLiteral("https://example.org/dog.png")),
                  QUrl::fromLocalFile(QStringLiteral("/home/someone/My Journal.tamborelle"))});
    const QPoint point(300, 200);
    const auto dragAndDrop = [&] {
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &move);
        QCoreApplication::processEvents();
        auto* box = root->findChild<QQuickItem*>(QStringLiteral("dragCaption"));
        const bool captionShown = box != nullptr && box->isVisible();
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &drop);
        return captionShown;
    };
    EXPECT_TRUE(dragAndDrop()) << "the caption shows while the drag is over the page";
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], "/home/someone/Pictures/cat.png");
    EXPECT_EQ(dropped[1], "/home/someone/My Journal.tamborelle");
    EXPECT_EQ(at, QPointF(300, 200));

    dropped.clear();
    caption.clear();
    EXPECT_FALSE(dragAndDrop());
    EXPECT_TRUE(dropped.empty()) << "a refused drag drops nothing";
}

// The page's dialog service shows a message dialog with its two commands;
// pressing the second answers it and closes it.
TEST_F(MainPageQmlTest, TheMessageDialogShowsTheServicesDialogAndAnswers) {
    MainPage page;
    QQuickItem* content = Load(page);
    ASSERT_NE(content, nullptr);
    std::vector<DialogAnswer> answers;
    DialogSpec spec;
    spec.kind = DialogKind::Message;
    spec.content = QStringLiteral("There is not enough free space");
    spec.firstButton = QStringLiteral("Continue");
    spec.secondButton = QStringLiteral("Cancel");
    page.Dialogs().Show(spec, [&](DialogAnswer a) { answers.push_back(a); });
    QCoreApplication::processEvents();
    auto* dialog = content->findChild<QObject*>(QStringLiteral("messageDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_FALSE(content->findChild<QObject*>(QStringLiteral("DeleteDialog"))->property("visible").toBool());
    auto* first = content->findChild<QObject*>(QStringLiteral("messageDialogFirst"));
    auto* second = content->findChild<QObject*>(QStringLiteral("messageDialogSecond"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Continue"));
    EXPECT_EQ(second->property("text").toString(), QStringLiteral("Cancel"));
    QMetaObject::invokeMethod(second, "clicked");
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Second});
    EXPECT_FALSE(page.Dialogs().Visible());
}

// Every runtime class the program knows is made by its name, and every page
// among them loads its QML offscreen, one item of its kind per element state; only the two without a class of
// their own (the helper no markup uses, the start-up screen that is the main page's markup) are not made.
TEST_F(MainPageQmlTest, EveryRuntimeClassIsMadeByItsNameAndEachPageLoadsItsQml) {
    MainPage main;  // the layer pages' engine reads the program's main page
    RegisterProgramMakers();
    std::string problems;
    int pages = 0;
    for (const std::u16string_view name : markup::RuntimeClassNames()) {
        const QString text = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
        const markup::XamlAnswer<QObject*> made = markup::createInstance(text);
        std::unique_ptr<QObject> owned(made.value);
        if (text == QLatin1String("Tamborelle.ComboBoxHelper") ||
            text == QLatin1String("Tamborelle.ExtendedSplash")) {
            EXPECT_EQ(made.status, markup::XamlStatus::ClassNotAvailable) << text.toStdString();
            continue;
        }
        if (!made.ok() || owned == nullptr) {
            problems += text.toStdString() + ": not made\n";
            continue;
        }
        if (auto* page = qobject_cast<markup::PageBase*>(owned.get())) {
            ++pages;
            if (!page->InitializeComponent(engine_) || page->Content() == nullptr) {
                problems += text.toStdString() + ": " + page->LoadErrors().toStdString() + "\n";
            } else if (page != &main && qobject_cast<MainPage*>(page) == nullptr) {
                // The coverage rule (the main page's own test opens its menus first).
                const std::string uncovered = test::MarkupCoverageProblems(*page, *page->Content());
                problems += uncovered.empty() ? std::string() : text.toStdString() + ": " + uncovered + "\n";
            }
        }
    }
    EXPECT_EQ(problems, "");
    EXPECT_EQ(pages, 36) << "every page the names list, the main page and both share pages among them";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tamborelle
