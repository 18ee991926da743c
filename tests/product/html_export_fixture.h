// What the tests of Export as HTML share: a shown document whose shapes are
// drawn with the tool bar and whose texts are paragraph texts, the export
// chosen through the HTML menu with the save panel and its accessory, the
// alerts answered with their buttons, and the desktop's opener replaced by
// a recorder of what it was asked to open.
#pragma once

#include "product/print_fixture.h"

#include "framework/defaults_helpers.h"
#include "graphics/text_graphic.h"
#include "platform/desktop_opener.h"
#include "platform/files.h"
#include "platform/image_rep.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "tests/platform/modal_driver.h"
#include "webexport/html_export_accessory.h"
#include "webexport/page_html_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace moldra::test {

class HTMLExportTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        log = path(QStringLiteral("opened.txt"));
        const QString script = path(QStringLiteral("recorder"));
        ASSERT_TRUE(writeFileAtomically(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toUtf8() + "'\n"));
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setDesktopOpenerProgram(script);
    }
    void TearDown() override
    {
        setDesktopOpenerProgram(QString());
        document.reset();
        PrintingTest::TearDown();
    }

    QStringList opened() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A shape drawn with the tool bar's tool on the current page.
    GraphicPtr draw(const QString& tool, Point from, Point to)
    {
        clickTool(*document, tool);
        drag(*document, from, to);
        GraphicViewKestrin* page = document->currentPage();
        return page->glist().empty() ? nullptr : page->glist().front();
    }

    // A paragraph text on the current page, its words in runs.
    std::shared_ptr<TextGraphic> addText(const Rect& bounds, const std::vector<std::pair<QString, QString>>& runs)
    {
        std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
        QTextCursor cursor(rich.get());
        for (const auto& [text, link] : runs) {
            QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 14));
            setTextLink(format, link);
            cursor.insertText(text, format);
        }
        auto graphic = std::make_shared<TextGraphic>();
        graphic->init();
        graphic->setBounds(bounds);
        graphic->setRichTextData(writeRTF(*rich));
        graphic->setBounds(bounds);
        document->currentPage()->insertGraphic(graphic);
        document->currentPage()->deselectAll(nullptr);
        return graphic;
    }

    // Runs `action` on the first modal widget that `wanted` takes (the
    // save panel or an alert: the one a step waits for, whichever comes
    // first).
    void whenModalOf(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
    {
        test::whenModalOf(std::move(wanted), std::move(action), 10000, &modalWaits);
    }

    // Answers the next alert with the button, keeping its title and text.
    void answerNextAlert(const char* button)
    {
        whenModalOf([](QWidget* w) { return w->objectName() == QLatin1String("AlertPanel"); },
            [this, button](QWidget* alert) {
                alertTitle = alert->windowTitle();
                alertMessage = alertText(alert);
                auto* pressed = alert->findChild<QAbstractButton*>(QLatin1String(button));
                ASSERT_TRUE(pressed) << button;
                QTest::mouseClick(pressed, Qt::LeftButton);
            });
    }

    // Answers every alert from now on with the button named for its title
    // (the default button for any other), keeping each alert's title and
    // text in `alerts`.
    void answerAlerts(std::map<QString, const char*> buttons = {})
    {
        auto* timer = new QTimer(&modalWaits);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, buttons] {
            QWidget* alert = QApplication::activeModalWidget();
            if (!alert || !alert->isVisible() || alert->objectName() != QLatin1String("AlertPanel"))
                return;
            alerts.push_back({ alert->windowTitle(), alertText(alert) });
            const auto chosen = buttons.find(alert->windowTitle());
            if (auto* button = alert->findChild<QAbstractButton*>(
                    QLatin1String(chosen != buttons.end() ? chosen->second : "AlertDefaultButton")))
                QTest::mouseClick(button, Qt::LeftButton);
        });
        timer->start();
    }

    // The texts of the alerts of that title answered so far.
    QStringList alertsTitled(const QString& title) const
    {
        QStringList texts;
        for (const auto& [shownTitle, text] : alerts)
            if (shownTitle == title)
                texts << text;
        return texts;
    }

    // Chooses Export as HTML, the style in the accessory (0 one file, 2 a
    // file per page), the empty-cell method when one is given (0 spacer
    // images, 1 empty cells) and the name.
    void exportAs(int style, const QString& name, int emptyMethod = -1)
    {
        whenModalOf([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [style, name, emptyMethod](QWidget* dialog) {
                auto* button = dialog->findChild<QRadioButton*>(QStringLiteral("htmlTypeMatrix%1").arg(style));
                ASSERT_TRUE(button) << "the accessory in the panel";
                if (button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                if (emptyMethod >= 0) {
                    auto* method = dialog->findChild<QRadioButton*>(QStringLiteral("outputMethodMatrix%1").arg(emptyMethod));
                    ASSERT_TRUE(method) << "the empty-cell choice in the panel";
                    QTest::mouseClick(method, Qt::LeftButton, {}, QPoint(6, method->height() / 2));
                }
                typeIntoSavePanel(dialog, name);
            });
        choose("HTML", "Export as HTML...");
    }

    static QString read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Every address an IMG or A names in the page, outside addresses left
    // out.
    static QStringList localAddresses(const QString& html)
    {
        QStringList found;
        static const QRegularExpression attribute(QStringLiteral("(?:SRC|HREF)=\"([^\"]*)\""));
        for (auto it = attribute.globalMatch(html); it.hasNext();) {
            const QString value = it.next().captured(1);
            if (!value.startsWith(QLatin1String("http")) && !value.startsWith(u'#'))
                found << QUrl::fromPercentEncoding(value.toLatin1());
        }
        return found;
    }

    // A shown document of empty pages.
    void emptyDocument(int pages)
    {
        document = shownDocument(pages);
        ASSERT_TRUE(document);
        for (int i = 0; i < pages; ++i)
            document->pageAt(i)->glist().clear();
    }

    std::shared_ptr<DocumentTyphra> document;
    QString log;
    struct ShownAlert {
        QString title;
        QString text;
    };
    std::vector<ShownAlert> alerts;
};

} // namespace moldra::test
