// The consumer registration screen on the central database.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "platform/qt/ConsumerRecord.h"
#include "support/QtFormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using test::press;
using test::whenDialogOpens;

using platform::qt::ConsumerRecord;

class ConsumerEdit : public test::QtFormFixture {
  protected:
    ConsumerEdit() {
        sql(test::testDataText("identification.sql"));
        startQt();
    }

    std::string column(const std::string& name, const std::string& consumer) {
        db::Query q(*database, "qryEdicaoConsumidor");
        q.setParam("P_CDCLIENTE", std::string("000001"));
        q.setParam("P_CODIGO", consumer);
        q.open();
        return q.fieldByName(name).asString();
    }

    std::string changeFlag(const std::string& consumer) {
        db::SqliteConnection c(databaseFile());
        const core::DataSet rows = c.query(
            "SELECT IDATUCONSUMI FROM CONSUMIDOR WHERE CDCONSUMIDOR = :C", {{"C", consumer}});
        return rows.fieldByName("IDATUCONSUMI").asString();
    }
};

TEST_F(ConsumerEdit, FindsTheConsumerByCodeOrIdentifier) {
    const auto byBadge = ConsumerRecord::load(*editorDatabase, "000001", "1234");
    ASSERT_TRUE(byBadge);
    EXPECT_EQ(byBadge->consumer(), "000000000000000001234");
    EXPECT_EQ(byBadge->value(0), "Ana Souza");
    const auto byCode = ConsumerRecord::load(*editorDatabase, "C000001", "000000000000000005678");
    ASSERT_TRUE(byCode);  // the fiscal printer's "C" is tried off too
    EXPECT_EQ(byCode->value(0), "Bruno Lima");
    EXPECT_FALSE(ConsumerRecord::load(*editorDatabase, "000002", "1234"));
}

TEST_F(ConsumerEdit, SavesWhatTheOperatorTypedAndMarksTheRowChanged) {
    whenDialogOpens([](QDialog& d) {
        QLineEdit* email = d.findChild<QLineEdit*>("DSEMAILCONS");
        email->clear();
        QTest::keyClicks(email, "ana@example.com");
        d.findChild<QLineEdit*>("NRTELECONS")->clear();
        press(d, "ok");
    });
    platform::ConsumerEditRequest request{"1234", "", "000001", "C"};
    EXPECT_TRUE(qtUi->editConsumer(request));
    EXPECT_EQ(column("DSEMAILCONS", "1234"), "ana@example.com");
    EXPECT_EQ(column("NRTELECONS", "1234"), "");
    EXPECT_EQ(column("NMCONSUMIDOR", "1234"), "Ana Souza");
    EXPECT_EQ(changeFlag("000000000000000001234"), "A");
}

TEST_F(ConsumerEdit, CancelledChangesNothing) {
    whenDialogOpens([](QDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>("NMCONSUMIDOR"), " Filho");
        press(d, "cancel");
    });
    platform::ConsumerEditRequest request{"1234", "", "000001", "C"};
    EXPECT_FALSE(qtUi->editConsumer(request));
    EXPECT_EQ(column("NMCONSUMIDOR", "1234"), "Ana Souza");
}

TEST_F(ConsumerEdit, AnUnknownConsumerIsANotice) {
    QString notice;
    whenDialogOpens([&](QDialog& d) {
        notice = d.findChild<QLabel*>("text")->text();
        press(d, "ok");
    });
    platform::ConsumerEditRequest request{"4711", "", "000001", "C"};
    EXPECT_FALSE(qtUi->editConsumer(request));
    EXPECT_NE(notice.indexOf("4711"), -1);
}

}  // namespace
}  // namespace consumidor
