#pragma once

// A fixture for tests that run one case on every service's dialog: the dialog opened on a small
// picture with the service's settings, its status line and Login button, and a watch that no
// request leaves the loopback.

#include "PublishFixture.h"
#include "ServiceAddresses.h"
#include "WaitFor.h"

#include "publish/MakePublishDialog.h"
#include "publish/PublishDialog.h"
#include "publish/PublishNetworkManager.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace PublishTest {

class ServiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearStores();
        picture = makePicture(40, 30, false);
    }
    void TearDown() override
    {
        Tavno::Publish::PublishNetworkManager::setRequestTimeout(0);
        EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString();
    }
    // The service's dialog shown with these settings (and the cookie domain of the loopback);
    // `stored` runs once they are in place, before the dialog is made.
    std::unique_ptr<Tavno::Publish::PublishDialog> open(const Service& s, const QVariantMap& settings,
                                                        const std::function<void()>& stored = nullptr)
    {
        clearStores();
        setServiceSettings(QString::fromLatin1(s.name), joined(settings, {{"cookie_domain", "127.0.0.1"}}));
        if (stored)
            stored();
        std::unique_ptr<Tavno::Publish::PublishDialog> d(
            Tavno::Publish::MakePublishDialog(QString::fromLatin1(s.name), nullptr));
        EXPECT_TRUE(d);
        if (d) {
            d->SetDataSource({}, *picture);
            d->show();
        }
        return d;
    }
    static QString status(const Tavno::Publish::PublishDialog& d)
    {
        return d.findChild<QLabel*>(QStringLiteral("textLabel"))->text();
    }
    static QPushButton* login(const Tavno::Publish::PublishDialog& d)
    {
        return d.findChild<QPushButton*>(QStringLiteral("btnLogin"));
    }
    bool waitForStatus(const Tavno::Publish::PublishDialog& d, const QString& part)
    {
        return TestSupport::waitUntil([&] { return status(d).contains(part); });
    }

    TestSupport::RequestWatch watch;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
};

} // namespace PublishTest
