// The content side of the Facebook publisher: the pages the user manages, the album lists of
// the user and the pages with their combo boxes, album creation and the photo upload.
#include "publish/FacebookPublisher.h"

#include "publish/JsonItem.h"
#include "publish/MultipartBody.h"
#include "publish/RequestSigning.h"
#include "publish/UrlEncoding.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QIcon>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QTextEdit>

namespace Tavno {
namespace Publish {

// Index into pageList of the entry to act for. Entry 0 is the signed-in user, so 0 is returned
// unless both page permissions are held and a page was added. An empty combo box gives -1, which
// is why callers check the range.
int FacebookPublisher::currentPage() const
{
    return pagesAllowed() && pageList.size() >= 2 ? pageCombo->currentIndex() : 0;
}

void FacebookPublisher::GetPagesList()
{
    currentReply = Send(QNetworkAccessManager::GetOperation, graph(QStringLiteral("me/accounts"), accessToken));
    SetState(GettingPages);
}

// Adds the pages the user may post to behind the user's entry and asks for the albums of each. A
// reply that does not parse leaves the user's own albums usable.
void FacebookPublisher::RetrievePages(const QString& text)
{
    JsonItem json;
    if (!json.Parse(text) || pageList.isEmpty())
        return;
    // Read before the loop, which adds pages to this same list. The separator goes in once, ahead
    // of the first accepted page, and only if there are albums above it.
    const bool userHadAlbums = !pageList.first().albums.isEmpty();
    bool separator = false;
    const JsonItem* data = json.getMember(QStringLiteral("data"));
    for (int i = 0; data && i < data->getItemsNumber(); ++i) {
        const JsonItem* page = data->getItem(i);
        if (!page)
            continue;
        const JsonItem* perms = page->getMember(QStringLiteral("perms"));
        bool create = false;
        for (int k = 0; perms && k < perms->getItemsNumber(); ++k)
            if (perms->getItem(k) && perms->getItem(k)->getValue() == QLatin1String("CREATE_CONTENT"))
                create = true;
        if (!create)
            continue;
        const QString name = UnescapeUtf8(page->getMemberValue(QStringLiteral("name")));
        const QString id = page->getMemberValue(QStringLiteral("id"));
        const QString token = page->getMemberValue(QStringLiteral("access_token"));
        pageList.append({name, id, token, {}});
        if (userHadAlbums && !separator) {
            pageList.first().albums.append({QString(), QString()});
            separator = true;
        }
        // The page is offered in the user's album list too, with the page id standing in for an
        // album id.
        pageList.first().albums.append({name, id});
        GetPageAlbumsList(id, token);
    }
    if (!pageList.isEmpty()) {
        pageCombo->clear();
        for (const PageItem& entry : pageList)
            pageCombo->addItem(entry.name, entry.id);
        // The page is remembered by name. A name that is not in the box, such as the default "me",
        // selects index 0, the user.
        const int last = lastPage.isEmpty() ? -1 : pageCombo->findText(lastPage, Qt::MatchExactly | Qt::MatchCaseSensitive);
        pageCombo->setCurrentIndex(last < 0 ? 0 : last);
    }
}

// Raises the counter that RetrieveAlbums lowers again. When several pages are asked in a row,
// currentReply holds just the last request.
void FacebookPublisher::GetPageAlbumsList(const QString& id, const QString& token)
{
    currentReply = Send(QNetworkAccessManager::GetOperation, graph(EncodePath(id) + QStringLiteral("/albums"), token));
    ++pendingAlbumLists;
}

// Rebuilds one album list; with toUser it is that of entry 0. On a parse failure or an unknown id
// the old list stays, but the counter must still go down, or GettingPageAlbums would never end.
void FacebookPublisher::RetrieveAlbums(const QString& id, const QString& text, bool toUser)
{
    JsonItem json;
    int found = -1;
    for (int i = 0; i < pageList.size() && found < 0; ++i)
        if (pageList.at(i).id == id)
            found = i;
    if (!json.Parse(text) || found < 0) {
        --pendingAlbumLists;
        return;
    }
    PageItem& target = pageList[toUser ? 0 : found];
    target.albums.clear();
    // The first row is the user or page itself, for a photo that goes into no particular album.
    target.albums.append({pageList.at(found).name, pageList.at(found).id});
    const JsonItem* data = json.getMember(QStringLiteral("data"));
    for (int i = 0; data && i < data->getItemsNumber(); ++i) {
        const JsonItem* album = data->getItem(i);
        if (!album || album->getMemberValue(QStringLiteral("can_upload")) != QLatin1String("true") ||
            album->getMemberValue(QStringLiteral("type")) == QLatin1String("app"))
            continue;
        target.albums.append({UnescapeUtf8(album->getMemberValue(QStringLiteral("name"))),
                              album->getMemberValue(QStringLiteral("id"))});
    }
    --pendingAlbumLists;
}

void FacebookPublisher::OnPageComboChanged(int idx)
{
    ui->comboBox->clear();
    if (idx < 0 || idx >= pageList.size())
        return;
    // Box rows must match album indexes, separators included, because OnUploadPressed uses the row
    // as an index into this list. With two albums, a separator and a page, the page is at 3 in
    // both.
    const QList<AlbumItem>& albums = pageList.at(idx).albums;
    for (int i = 0; i < albums.size(); ++i) {
        if (albums.at(i).id.isEmpty())
            ui->comboBox->insertSeparator(i);
        else
            ui->comboBox->insertItem(ui->comboBox->count(), QIcon(), albums.at(i).name, albums.at(i).id);
    }
}

void FacebookPublisher::OnUploadPressed()
{
    // A new album delays the upload: CreateAlbum sends a request, and the handler of its reply
    // calls UploadImage with the new id.
    if (ui->albumCheckBox->isChecked()) {
        QString name = ui->comboBox->currentText();
        if (name.isEmpty())
            name = QCoreApplication::translate("Tavno::Publish", "New Album");
        CreateAlbum(name);
        return;
    }
    QString target = QStringLiteral("me");
    const int p = currentPage();
    if (p >= 0 && p < pageList.size() && !pageList.at(p).albums.isEmpty()) {
        const int index = ui->comboBox->currentIndex();
        if (index >= 0 && index < pageList.at(p).albums.size()) {
            target = pageList.at(p).albums.at(index).id;
            PutSettingValue(serviceName, QStringLiteral("last_album"), pageList.at(p).albums.at(index).name);
        }
    }
    if (p >= 0 && p < pageList.size())
        PutSettingValue(serviceName, QStringLiteral("last_page"), pageList.at(p).name);
    UploadImage(target);
}

void FacebookPublisher::CreateAlbum(const QString& name)
{
    const int p = currentPage();
    if (p < 0 || p >= pageList.size()) {
        SetError(QStringLiteral("Can't create custom album"));
        return;
    }
    // Kept in members for now; the settings are written once the reply confirms the album.
    lastAlbum = name;
    lastPage = pageList.at(p).name;
    QNetworkRequest request = graph(EncodePath(pageList.at(p).id) + QStringLiteral("/albums"), pageList.at(p).accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The name is encoded because a raw & in it would start another form field.
    const QByteArray body = "name=" + EncodeValue(name).toLatin1() + "&message=&privacy={'value':'EVERYONE'}";
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body);
    SetState(CreatingAlbum);
}

void FacebookPublisher::UploadImage(const QString& albumId)
{
    const int p = currentPage();
    SetState(Preparing);
    // imageData goes into the body below, so the save begun in OnShowBegins has to end first.
    WaitSaving();
    if (p < 0 || p >= pageList.size() || !SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    const QString title = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    MultipartBody form(kBoundary);
    form.addField("message", ui->textEdit->toPlainText().toUtf8());
    form.addField("submit", "Upload");
    form.addFile("source", title + QLatin1Char('.') + imageFormat, "image/" + imageFormat.toLatin1(), imageData);
    const QByteArray body = form.body();
    // The token is that of the chosen entry, so a photo sent for a page carries the page's token.
    QNetworkRequest request = graph(EncodePath(albumId) + QStringLiteral("/photos"), pageList.at(p).accessToken);
    request.setRawHeader("Content-Type", form.contentType());
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &FacebookPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

} // namespace Publish
} // namespace Tavno
