// The tutorial videos: one model per video (its title, its place in the list,
// its address) and the view model that lists the thirteen in their order.
// The addresses come from the package's address file under the keys
// "Tutorial<name>" (a video without one has no address and opens nothing).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <string>

#include "markup/ObservableVector.h"

namespace tamborelle::pages {

struct TutorialRow {
    const char* titleKey;
    // The key of the video's address in the package's address file.
    const char* addressKey;
};

// The thirteen tutorials in list order.
extern const std::array<TutorialRow, 13> kTutorialRows;

// The list place a feature number selects (any number without a tutorial of its own: the first).
quint32 TutorialPositionForFeature(int feature);

class TutorialModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TutorialModel)
    QML_UNCREATABLE("tutorials are made by their view model")
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(quint32 Position READ Position WRITE SetPosition NOTIFY PositionChanged)
    Q_PROPERTY(QUrl Video READ Video CONSTANT)
    Q_PROPERTY(QString UriToHString READ UriToHString CONSTANT)

  public:
    explicit TutorialModel(QObject* parent = nullptr) : QObject(parent) {}
    TutorialModel(const QUrl& video, QObject* parent) : QObject(parent), video_(video) {}

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    quint32 Position() const { return position_; }
    void SetPosition(quint32 position);
    QUrl Video() const { return video_; }
    // The address as it is shown; empty without one.
    QString UriToHString() const { return video_.isEmpty() ? QString() : video_.toDisplayString(); }

  signals:
    void PropertyChanged(const QString& name);
    void TitleChanged();
    void PositionChanged();

  private:
    QString title_;
    quint32 position_ = 0;
    QUrl video_;
};

class TutorialViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* TutorialData READ TutorialDataList CONSTANT)
    Q_PROPERTY(tamborelle::pages::TutorialModel* TutorialModel READ SingleModel CONSTANT)

  public:
    using Collection = markup::ObservableVector<QObject*>;
    // address: the address of a key of the package's address file (empty: none).
    explicit TutorialViewModel(const std::function<QString(const std::string&)>& address,
                               QObject* parent = nullptr);
    Collection* TutorialData() { return &data_; }
    QAbstractItemModel* TutorialDataList() { return &data_; }
    const Collection& Tutorials() const { return data_; }
    TutorialModel* At(std::size_t index) const;
    // Never assigned: always empty.
    TutorialModel* SingleModel() const { return nullptr; }

  private:
    Collection data_;
};

}  // namespace tamborelle::pages
