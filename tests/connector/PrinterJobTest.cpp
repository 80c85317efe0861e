/*
 * Checks that a job built by JobHandOff::MakeJob comes back field for field from both the text and
 * the payload encodings, that decoding text with missing keys or no dictionary still gives a job,
 * and which fields IsValid needs.
 */
#include <gtest/gtest.h>

#include "connector/JobHandOff.h"
#include "connector/PrinterJob.h"
#include "platform/System.h"

TEST(PrinterJob, TextRoundTripsFieldForField) {
    // The title holds double quotes and the path holds non-ASCII UTF-8 bytes, so both round trips
    // below must escape and restore these characters.
    PrinterJob job = JobHandOff::MakeJob(GString(u"Proof \"A\""), GPathName::FromUtf8("/exports/Doc \xC3\xA9.pdf"));
    // A CR LF inside a value is the same sequence that ends each dictionary line, so the encoding
    // must escape it for the round trip to hold.
    job.PrinterID = GString(u"id\r\n2");
    EXPECT_EQ(job.UserName, platform::LogonName());
    EXPECT_EQ(job.PortName.ToUtf8(), "10987");
    EXPECT_EQ(job.CopyCount, 1);
    EXPECT_EQ(PrinterJob::FromText(job.ToText()), job);
    EXPECT_EQ(PrinterJob::FromPayload(job.ToPayload()), job);
    // The payload begins with the dictionary header at offset zero, with nothing in front of it.
    EXPECT_EQ(job.ToPayload().Bytes().find("#BEGINDICT\r\n"), 0u);
}

TEST(PrinterJob, MissingKeysLeaveFieldsEmpty) {
    // "3x" still gives a count of 3, so the count is read from its leading digits and the rest is
    // ignored.
    const PrinterJob job = PrinterJob::FromText(GString(u"#BEGINDICT\r\n\"PrinterName\" \"P\"\r\n\"CopyCount\" \"3x\"\r\n#ENDDICT\r\n"));
    EXPECT_EQ(job.PrinterName.ToUtf8(), "P");
    EXPECT_EQ(job.CopyCount, 3);
    EXPECT_TRUE(job.PrinterID.IsEmpty());
    EXPECT_TRUE(job.JobPath.IsEmpty());
    // Text with no dictionary block decodes to a default-constructed job instead of failing.
    EXPECT_EQ(PrinterJob::FromText(GString(u"garbage")), PrinterJob());
}

TEST(PrinterJob, Validity) {
    const PrinterJob valid = JobHandOff::MakeJob(GString(u"P"), GPathName::FromUtf8("/f.pdf"));
    ASSERT_TRUE(valid.IsValid());
    struct Case {
        const char* what;
        void (*spoil)(PrinterJob&);
    };
    const Case cases[] = {
        {"no user", [](PrinterJob& j) { j.UserName = GString(); }},
        {"no path", [](PrinterJob& j) { j.JobPath = GPathName(); }},
        {"no Connector", [](PrinterJob& j) { j.PrinterName = GString(); }},
        {"no port", [](PrinterJob& j) { j.PortName = GString(); }},
        {"no copies", [](PrinterJob& j) { j.CopyCount = 0; }},
        {"negative copies", [](PrinterJob& j) { j.CopyCount = -1; }},
    };
    for (const Case& c : cases) {
        PrinterJob job = valid;
        c.spoil(job);
        EXPECT_FALSE(job.IsValid()) << c.what;
    }
    // PrinterID is the only field checked here whose absence leaves a job valid.
    PrinterJob noID = valid;
    noID.PrinterID = GString();
    EXPECT_TRUE(noID.IsValid());
}
