// A vector a page's list follows: a list model whose every change tells the
// views exactly what changed (a set redraws one row, an insert adds one).
// Items reach QML as `modelData` (and `display`); T must convert to QVariant.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVariant>
#include <cstddef>
#include <utility>
#include <vector>

#include "markup/SetIfChanged.h"

namespace tamborelle::markup {

template <typename T>
class ObservableVector final : public QAbstractListModel {
  public:
    static constexpr int kItemRole = Qt::UserRole + 1;

    explicit ObservableVector(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    std::size_t Size() const { return items_.size(); }
    const T& At(std::size_t index) const { return items_.at(index); }
    const std::vector<T>& Items() const { return items_; }

    void Append(T item) { InsertAt(items_.size(), std::move(item)); }
    // False (nothing changed) for an index past the end.
    bool InsertAt(std::size_t index, T item) {
        if (index > items_.size()) {
            return false;
        }
        const int row = static_cast<int>(index);
        beginInsertRows({}, row, row);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        endInsertRows();
        return true;
    }
    // Redraws the one row, and only when the item really changed.
    bool SetAt(std::size_t index, T item) {
        if (index >= items_.size()) {
            return false;
        }
        if (setIfChanged(items_[index], std::move(item))) {
            const QModelIndex i = this->index(static_cast<int>(index));
            emit dataChanged(i, i);
        }
        return true;
    }
    bool RemoveAt(std::size_t index) {
        if (index >= items_.size()) {
            return false;
        }
        const int row = static_cast<int>(index);
        beginRemoveRows({}, row, row);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        endRemoveRows();
        return true;
    }
    void Clear() { ReplaceAll({}); }
    void ReplaceAll(std::vector<T> items) {
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(items_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(items_.size()) ||
            (role != Qt::DisplayRole && role != kItemRole)) {
            return {};
        }
        return QVariant::fromValue(items_[static_cast<std::size_t>(index.row())]);
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::DisplayRole, "display"}, {kItemRole, "modelData"}};
    }

  private:
    std::vector<T> items_;
};

}  // namespace tamborelle::markup
