// The Dropbox folder tree: the walk over the account's folders, the cache of listing hashes
// (a nested map: "/hash" holds a folder's hash, every other key a subfolder's map) and the
// folder line edit.
#include "publish/DropboxPublisher.h"

#include "publish/JsonItem.h"
#include "publish/RequestSigning.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace Tavno {
namespace Publish {

namespace {
using Cache = QMap<QString, QVariant>;
const QString kHash = QStringLiteral("/hash");

QString decodedPath(const QString& text)
{
    return UnescapeUtf8(text).normalized(QString::NormalizationForm_C);
}

// The empty path addresses the map itself; otherwise the first part names an entry and the
// rest after its "/" addresses a map inside it. The root's subfolders are under the empty key.
void splitFirst(const QString& path, QString& first, QString& rest)
{
    const int slash = path.indexOf(QLatin1Char('/'));
    first = slash < 0 ? path : path.left(slash);
    rest = slash < 0 ? QString() : path.mid(slash + 1);
}

QString GetCachedHash(const Cache& cache, const QString& path)
{
    if (path.isEmpty())
        return cache.value(kHash).toString();
    QString first, rest;
    splitFirst(path, first, rest);
    return GetCachedHash(cache.value(first).toMap(), rest);
}

void SetCachedHash(Cache& cache, const QString& path, const QString& hash)
{
    if (path.isEmpty()) {
        cache.insert(kHash, hash);
        return;
    }
    QString first, rest;
    splitFirst(path, first, rest);
    Cache inner = cache.value(first).toMap();
    SetCachedHash(inner, rest, hash);
    cache.insert(first, inner);
}

QStringList GetCachedFolders(const Cache& cache, const QString& path)
{
    if (path.isEmpty()) {
        QStringList names = cache.keys();
        names.removeAll(kHash);
        return names;
    }
    QString first, rest;
    splitFirst(path, first, rest);
    return GetCachedFolders(cache.value(first).toMap(), rest);
}

QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, const QString& path)
{
    QTreeWidgetItem* current = tree->topLevelItem(0);
    if (path == QLatin1String("/"))
        return current;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (int i = 1; i < parts.size() && current; ++i) {
        const QString name = UnescapeUtf8(parts.at(i));
        QTreeWidgetItem* found = nullptr;
        for (QTreeWidgetItemIterator it(current); *it; ++it) {
            if ((*it)->text(0) == name) {
                found = *it;
                break;
            }
        }
        current = found;
    }
    return current;
}

QTreeWidgetItem* FindItemByPath(QTreeWidgetItem* item, const QVariant& value)
{
    if (!item)
        return nullptr;
    if (item->data(0, Qt::UserRole) == value)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItemByPath(item->child(i), value))
            return found;
    return nullptr;
}

// The cache operations recurse, and copy the rest of the path, once per part of it; the tree
// is searched once per part. A reply's path deeper than the cache may hold is not followed.
// Decoding keeps every "/" and may add some ("\u002f"), so the decoded path is measured.
bool tooDeep(const QString& path)
{
    return decodedPath(path).count(QLatin1Char('/')) >= DropboxPublisher::kMaxFolderDepth;
}

QTreeWidgetItem* addFolder(QTreeWidgetItem* parent, const QString& name, const QString& path)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, name);
    item->setData(0, Qt::UserRole, path);
    return item;
}
} // namespace

void DropboxPublisher::ResetTree()
{
    folderTree->clear();
    auto* root = new QTreeWidgetItem(folderTree);
    root->setText(0, QStringLiteral("/"));
    root->setData(0, Qt::UserRole, QStringLiteral("/"));
    root->setExpanded(true);
}

void DropboxPublisher::GetFoldersTree(const QString& folder)
{
    errorText.clear();
    ++pendingListings;
    QString address = ServiceSetting("api_host", "https://api.dropbox.com") + QStringLiteral("/1/metadata/dropbox") +
                      EncodePath(folder) + QStringLiteral("?list=true");
    const QString hash = GetCachedHash(folderCache, folder == QLatin1String("/") ? QString() : folder);
    if (!hash.isEmpty())
        address += QStringLiteral("&hash=") + EncodeValue(hash);
    currentReply = Send(QNetworkAccessManager::GetOperation, apiRequest(address, true));
    SetState(ListingFolders);
}

void DropboxPublisher::onListingReply(int status, const QUrl& url, const QString& body)
{
    const QString prefix = ServiceSetting("api_host", "https://api.dropbox.com") + QStringLiteral("/1/metadata/dropbox");
    const QString text = url.toString();
    if (!text.startsWith(prefix))
        return;
    if (status == 304) {
        QString folder = QUrl::fromPercentEncoding(text.left(text.indexOf(QLatin1Char('?'))).mid(prefix.size()).toLatin1());
        const bool root = folder == QLatin1String("/") || folder.isEmpty();
        if (root)
            folder.clear();
        // The root's cached subfolders are the entries of the map under the empty key.
        const QStringList names = GetCachedFolders(folderCache, root ? QStringLiteral("/") : folder);
        if (QTreeWidgetItem* parent = FindFolderItem(folderTree, root ? QStringLiteral("/") : folder)) {
            for (const QString& name : names) {
                const QString child = folder + QLatin1Char('/') + name;
                addFolder(parent, name, child);
                GetFoldersTree(child);
            }
        }
        if (--pendingListings == 0)
            endWalk();
        return;
    }
    if (status != 200) {
        pendingListings = 0;
        SetError(QStringLiteral("Error during folder tree construction"));
        return;
    }
    JsonItem json;
    if (!json.Parse(body)) {
        pendingListings = 0;
        return;
    }
    if (json.getMember(QStringLiteral("error"))) {
        pendingListings = 0;
        SetError(QStringLiteral("GettingFolderTree Error: %s")
                     .replace(QLatin1String("%s"), json.getMemberValue(QStringLiteral("error"))));
        return;
    }
    if (json.getMember(QStringLiteral("path")) && !tooDeep(json.getMemberValue(QStringLiteral("path")))) {
        QString folder = json.getMemberValue(QStringLiteral("path"));
        QTreeWidgetItem* parent = FindFolderItem(folderTree, folder);
        if (folder == QLatin1String("/"))
            folder.clear();
        const QString hash = json.getMemberValue(QStringLiteral("hash"));
        if (!hash.isEmpty())
            SetCachedHash(folderCache, decodedPath(folder), hash);
        const JsonItem* contents = json.getMember(QStringLiteral("contents"));
        for (int i = 0; contents && parent && i < contents->getItemsNumber(); ++i) {
            const JsonItem* entry = contents->getItem(i);
            if (!entry || entry->getMemberValue(QStringLiteral("is_deleted")) == QLatin1String("true") ||
                entry->getMemberValue(QStringLiteral("is_dir")) != QLatin1String("true"))
                continue;
            const QString childPath = entry->getMemberValue(QStringLiteral("path"));
            if (childPath.isEmpty() || tooDeep(childPath))
                continue;
            const QString name = UnescapeUtf8(childPath.mid(folder.size() + 1));
            if (name.isEmpty())
                continue;
            const QString path = decodedPath(childPath);
            addFolder(parent, name, path);
            GetFoldersTree(path);
        }
    }
    if (--pendingListings == 0)
        endWalk();
}

void DropboxPublisher::endWalk()
{
    if (QTreeWidgetItem* item = FindItemByPath(folderTree->topLevelItem(0), folderEdit->text()))
        folderTree->setCurrentItem(item);
    QSettings* store = GetSettings();
    store->beginGroup(serviceName);
    store->setValue(QStringLiteral("folderCache"), folderCache);
    store->endGroup();
    SetState(ChoosingFolder);
}

void DropboxPublisher::OnTreeItemActivated()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    if (selected.size() != 1)
        return;
    const bool blocked = folderEdit->blockSignals(true);
    folderEdit->setText(selected.first()->data(0, Qt::UserRole).toString());
    folderEdit->blockSignals(blocked);
}

void DropboxPublisher::OnLineEditChanged(const QString& text)
{
    if (QTreeWidgetItem* current = folderTree->currentItem())
        current->setSelected(false);
    if (QTreeWidgetItem* item = FindItemByPath(folderTree->topLevelItem(0), text))
        folderTree->setCurrentItem(item);
}

} // namespace Publish
} // namespace Tavno
