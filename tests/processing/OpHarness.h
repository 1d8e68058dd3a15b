#pragma once

#include "processing/BaseDataProcessing.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

// Calling an operation on single elements, and catching the messages it logs.
namespace ProcessingTest {

using Tavno::DataStorage::BaseDataProcessing;

// Do on a 1 x 1 piece of the given input values; R is the result's element type.
template <typename R, typename... In>
R applyDo(const BaseDataProcessing& op, const In&... v)
{
    R out{};
    op.Do(&out, static_cast<const void*>(&v)..., Tavno::Detail::SizeT<int>(1, 1), 0);
    return out;
}

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Collects every message logged while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        messages().clear();
        previous_ = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous_); }

    QStringList all() const { return messages(); }

private:
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { messages().append(text); }

    QtMessageHandler previous_;
};

} // namespace ProcessingTest
