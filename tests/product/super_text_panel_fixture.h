// A new document in front with the product's inspector panel shown: where
// the tests make Super Text as a user does, with the tool bar, the page and
// the panel.
#pragma once

#include "product/app_fixture.h"

#include "inspectors/typhra_controller.h"
#include "platform/window.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace moldra::test {

class SuperTextPanelTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        float done = 0;
        controller = TyphraController::create(nullptr, &done);
        typhra->newDocument(nullptr);
        document = openDocuments().front();
        controller->orderFront(nullptr);
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
        page = document->currentPage();
        ASSERT_TRUE(page);
    }

    void TearDown() override
    {
        controller.reset();
        AppTyphraTest::TearDown();
    }

    std::shared_ptr<TyphraController> controller;
    DocumentTyphra* document = nullptr;
    GraphicViewKestrin* page = nullptr;
};

} // namespace moldra::test
