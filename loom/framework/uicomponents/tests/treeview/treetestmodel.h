#pragma once

#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QStringList>

namespace treeviewtest {
// A tree of named items with real row moves, written as "a(a1,a2(a21)),b": names must be unique.
class TreeTestModel : public QAbstractItemModel
{
public:
    struct Node
    {
        QString name;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        int row() const
        {
            if (!parent) {
                return 0;
            }
            for (size_t i = 0; i < parent->children.size(); ++i) {
                if (parent->children[i].get() == this) {
                    return int(i);
                }
            }
            return -1;
        }
    };

    explicit TreeTestModel(const QString& text)
    {
        int pos = 0;
        parse(text, pos, &m_root);
    }

    QModelIndex find(const QString& name) const
    {
        if (name.isEmpty()) {
            return {};
        }
        return findIn(QModelIndex(), name);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        const Node* p = node(parent);
        if (column != 0 || row < 0 || row >= int(p->children.size())) {
            return {};
        }
        return createIndex(row, 0, p->children[row].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const Node* n = node(child);
        if (!child.isValid() || n->parent == &m_root) {
            return {};
        }
        return createIndex(n->parent->row(), 0, n->parent);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.column() > 0 ? 0 : int(node(parent)->children.size());
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) ? QVariant(node(index)->name)
                                                                                      : QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole) {
            return false;
        }
        node(index)->name = value.toString();
        emit dataChanged(index, index, { role });
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
    }

    void insert(const QModelIndex& parent, int row, const QStringList& names)
    {
        Node* p = node(parent);
        beginInsertRows(parent, row, row + int(names.size()) - 1);
        for (int i = 0; i < names.size(); ++i) {
            auto n = std::make_unique<Node>();
            n->name = names[i];
            n->parent = p;
            p->children.insert(p->children.begin() + row + i, std::move(n));
        }
        endInsertRows();
    }

    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override
    {
        Node* p = node(parent);
        beginRemoveRows(parent, row, row + count - 1);
        p->children.erase(p->children.begin() + row, p->children.begin() + row + count);
        endRemoveRows();
        return true;
    }

    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override
    {
        if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild)) {
            return false;
        }
        Node* from = node(sourceParent);
        Node* to = node(destinationParent);
        std::vector<std::unique_ptr<Node>> moved;
        for (int i = 0; i < count; ++i) {
            moved.push_back(std::move(from->children[sourceRow + i]));
        }
        from->children.erase(from->children.begin() + sourceRow, from->children.begin() + sourceRow + count);
        if (from == to && destinationChild > sourceRow) {
            destinationChild -= count;
        }
        for (int i = 0; i < count; ++i) {
            moved[i]->parent = to;
            to->children.insert(to->children.begin() + destinationChild + i, std::move(moved[i]));
        }
        endMoveRows();
        return true;
    }

private:
    Node* node(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_root);
    }

    QModelIndex findIn(const QModelIndex& parent, const QString& name) const
    {
        for (int r = 0; r < rowCount(parent); ++r) {
            const QModelIndex idx = index(r, 0, parent);
            if (node(idx)->name == name) {
                return idx;
            }
            if (QModelIndex found = findIn(idx, name); found.isValid()) {
                return found;
            }
        }
        return {};
    }

    static void parse(const QString& text, int& pos, Node* parent)
    {
        while (pos < text.size() && text[pos] != ')') {
            auto n = std::make_unique<Node>();
            n->parent = parent;
            while (pos < text.size() && !QStringLiteral("(),").contains(text[pos])) {
                n->name += text[pos++];
            }
            if (pos < text.size() && text[pos] == '(') {
                ++pos;
                parse(text, pos, n.get());
                ++pos; // ')'
            }
            parent->children.push_back(std::move(n));
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
            }
        }
    }

    Node m_root;
};
} // namespace treeviewtest
