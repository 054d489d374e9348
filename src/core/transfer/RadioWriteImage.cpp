#include "core/transfer/RadioWriteImage.h"

#include "core/config/RadioFamily.h"
#include "core/config/SelectedProfile.h"
#include "core/lang/InterfaceTexts.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleWriteImage.h"
#include "core/transfer/Rt4dContactText.h"

QString RadioWriteImage::listProblemText(int count, const InterfaceTexts &texts,
                                         const SelectedProfile &profile)
{
    if (count == 0)
        return texts.emptyListMessage;
    if (count > profile.maxRecords)
        return texts.overLimitMessage1 + QString::number(profile.maxRecords) + texts.overLimitMessage2 +
               profile.name + texts.overLimitMessage3 + QString::number(qint64(count) - profile.maxRecords) +
               texts.overLimitMessage4 + texts.overLimitFitHint;
    return {};
}

std::optional<qint32> RadioWriteImage::firstIdOutOfRange(const ContactTable &table)
{
    const int rows = table.count();
    for (int row = 0; row < rows; ++row) {
        const std::optional<qint32> id = table.idAt(row);
        if (id && (*id < 0 || *id > maxId))
            return id;
    }
    return std::nullopt;
}

RadioWriteImage RadioWriteImage::build(const ContactTable &table, const SelectedProfile &profile,
                                       const OutputTransform &transform, Progress *progress)
{
    RadioWriteImage result;
    const RadioFamily::Family family = RadioFamily::of(profile.tag);
    if (family != RadioFamily::AtCompatible && family != RadioFamily::RT4D) {
        result.m_problem = Problem::NoTransfer;
        return result;
    }
    const AtCompatibleWriteImage::Layout layout = AtCompatibleWriteImage::Layout::fromProfile(profile);
    if (family == RadioFamily::AtCompatible && !layout.isWalkable()) {
        result.m_problem = Problem::UnusableProfile;
        return result;
    }
    if (const std::optional<qint32> bad = firstIdOutOfRange(table)) {
        result.m_problem = Problem::IdOutOfRange;
        result.m_badId = *bad;
        return result;
    }

    if (family == RadioFamily::AtCompatible) {
        AtCompatibleWriteImage at = AtCompatibleWriteImage::build(table, transform, layout, progress);
        result.m_recordCount = int(at.recordCount());
        result.m_leftOut = at.leftOut();
        result.m_image = std::move(at).memoryImage();
        return result;
    }

    const QByteArray text = Rt4dContactText::build(table, transform, &result.m_leftOut, progress);
    if (text.size() > Rt4dContactText::maxTextSize) {
        result.m_problem = Problem::TooLarge;
        return result;
    }
    result.m_recordCount = table.count() - result.m_leftOut;
    result.m_image = Rt4dContactText::memoryImage(text);
    return result;
}

QString RadioWriteImage::problemText(const InterfaceTexts &texts, const SelectedProfile &profile) const
{
    switch (m_problem) {
    case Problem::None:
        return {};
    case Problem::NoTransfer:
        return texts.overLimitMessage2 + profile.name + texts.notAvailableMessage;
    case Problem::UnusableProfile:
        return texts.unusableProfileMessage + profile.name;
    case Problem::IdOutOfRange:
        return texts.idOutOfRangeMessage + QString::number(m_badId);
    case Problem::TooLarge:
        return texts.imageTooLargeMessage;
    }
    return {};
}
