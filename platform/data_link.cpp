#include "platform/data_link.h"

#include "platform/archiver.h"
#include "platform/desktop_opener.h"
#include "platform/unarchiver.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(DataLink, Object, 0)
MOLDRA_DEFINE_CLASS(DataLinkManager, Object, 0,
    info.addAction("breakAllLinks", actionOf(&DataLinkManager::breakAllLinks));)

std::shared_ptr<DataLink> DataLink::initLinkedToFile(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto link = std::make_shared<DataLink>();
    link->setSourceFilename(path);
    link->noteSourceRead();
    return link;
}

void DataLink::setSourceFilename(const QString& path)
{
    sourceFilename_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    broken_ = false;
}

void DataLink::noteSourceEdited()
{
    if (editPending_ || broken_)
        return;
    editPending_ = true;
    std::weak_ptr<Object> weak = weak_from_this();
    QTimer::singleShot(0, [weak] {
        const auto link = std::dynamic_pointer_cast<DataLink>(weak.lock());
        if (!link)
            return;
        link->editPending_ = false;
        if (link->onSourceEdited_ && !link->broken_)
            link->onSourceEdited_(*link);
    });
}

bool DataLink::sourceExists() const
{
    return !sourceFilename_.isEmpty() && QFileInfo(sourceFilename_).isFile();
}

bool DataLink::sourceChanged() const
{
    if (!sourceExists())
        return false;
    const QFileInfo info(sourceFilename_);
    return info.lastModified() != readTime_ || info.size() != readSize_;
}

void DataLink::noteSourceRead()
{
    const QFileInfo info(sourceFilename_);
    readTime_ = info.exists() ? info.lastModified() : QDateTime();
    readSize_ = info.exists() ? info.size() : -1;
}

bool DataLink::openSource() const
{
    return sourceExists() && openPathWithDesktop(sourceFilename_);
}

void DataLink::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeString(sourceFilename_);
    coder.encodeValuesOfObjCTypes("i", std::int32_t(updateMode_));
    coder.encodeDataObject(destinationSelection_);
}

void DataLink::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    const QString name = coder.decodeString();
    std::int32_t mode = UpdateContinuously;
    coder.decodeValuesOfObjCTypes("i", mode);
    destinationSelection_ = coder.decodeDataObject();
    // Only an absolute path names a file; anything else is no source.
    sourceFilename_ = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : QString();
    updateMode_ = mode >= UpdateContinuously && mode <= UpdateNever ? mode : UpdateContinuously;
    noteSourceRead();
}

bool DataLinkManager::addLinkAt(const std::shared_ptr<DataLink>& link, const QByteArray& selection)
{
    if (!link)
        return false;
    link->setDestinationSelection(selection);
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
    return true;
}

void DataLinkManager::breakAllLinks(Object*)
{
    for (const std::shared_ptr<DataLink>& link : links_)
        link->breakLink();
}

void DataLinkManager::removeLink(const DataLink* link)
{
    std::erase_if(links_, [link](const std::shared_ptr<DataLink>& l) { return l.get() == link; });
}

} // namespace moldra
