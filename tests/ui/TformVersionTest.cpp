#include "config/Config.h"
#include "session/SessionFixture.h"
#include "support/HttpTestServer.h"
#include "support/LoopbackSocket.h"
#include "support/SettingsGuard.h"
#include "support/UiScript.h"
#include "support/WaitFor.h"
#include "ui/TFormFTP.h"
#include "ui/WindowParts.h"
#include "ui/TformVersion.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <string>
#include <thread>

namespace {

const int kClosedPort = 9;
const char* const kTryLater = "\n\nPlease try again at a later time and if the problem persists, contact Oxwold support.\n";
const char* const kCouldNotContact =
    "Could not contact the registration server.  The following error message was received:\n\n";

HttpTestServer::Answer Reply(const std::string& body) { return {HttpTestServer::Response(200, "OK", body)}; }

class TformVersionTest : public testing::Test {
protected:
    // Points the version check at versionPort, and both Internet probes at an open port or a closed one.
    void UseHosts(int versionPort, bool online) {
        ProgramSettings& settings = TheProgramSettings();
        settings.versionCheckHost = {"127.0.0.1", versionPort};
        settings.internetProbeHost1 = {"127.0.0.1", online ? reachable.Port() : kClosedPort};
        settings.internetProbeHost2 = settings.internetProbeHost1;
    }

    std::vector<UiScript::Event> Messages() const { return ui.EventsOf(UiScript::Kind::Message); }

    // The one message the check showed, with its caption and icon checked.
    std::string OnlyMessage() const {
        const auto messages = Messages();
        if (messages.size() != 1) {
            ADD_FAILURE() << messages.size() << " messages";
            return {};
        }
        EXPECT_EQ(messages[0].caption, "Version check failed");
        EXPECT_EQ(messages[0].icon, MessageIcon::Error);
        return messages[0].text;
    }

    SettingsGuard guard;
    // Every probe leaves a connection in its queue: room for all of them.
    ListeningPort reachable{128};
    UiScript ui;
    TformVersion form;
};

TEST_F(TformVersionTest, RepliesOfTheServiceAndWhatTheWindowShows) {
    const std::string makerSite = "http://127.0.0.1:9/";
    const struct {
        const char* name;
        HttpTestServer::Answer answer;
        const char* available;
        std::string link;     // the address the link opens afterwards
        std::string message;  // the whole message shown, empty for none
    } cases[] = {
        {"up to date", Reply("OK\r\n1.20b\r\nwww.oxwold.example/products/parvane\r\n"), "1.20b",
         "http://www.oxwold.example/products/parvane", ""},
        {"newer", Reply("OK\n1.30 (beta 1)\nwww.oxwold.example/dl?v=130\n"), "1.30 (beta 1)",
         "http://www.oxwold.example/dl?v=130", ""},
        {"address not plain", Reply("OK\r\n<b>1.30</b>\r\njavascript:alert(1)\r\n"), "<b>1.30</b>", makerSite, ""},
        {"short", Reply("OK\r\n1.30\r\n"), "", makerSite,
         kCouldNotContact + std::string("Invalid results returned by server") + kTryLater},
        {"truncated", {"HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\nOK\r\n1.3"}, "", makerSite,
         kCouldNotContact + std::string("Connection Closed Gracefully.") + kTryLater},
        {"oversized", Reply("OK\r\n1.30\r\nwww.oxwold.example/\r\n" + std::string(200000, '.')), "", makerSite,
         kCouldNotContact + std::string("Invalid results returned by server") + kTryLater},
        {"error status", {HttpTestServer::Response(500, "Internal Server Error", "OK\r\n1.30\r\nhost/\r\n")}, "",
         makerSite, kCouldNotContact + std::string("HTTP error 500 Internal Server Error") + kTryLater},
        {"refused by the service", Reply("\r\n ERROR Unknown product \r\n"), "", makerSite,
         "Could not obtain version details.  The following error message was received:\n\nERROR Unknown product\n"},
        {"empty", Reply(""), "", makerSite,
         "Could not obtain version details.  The following error message was received:\n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript script;
        TformVersion window;
        HttpTestServer server([&c](const HttpRequestSeen&) { return c.answer; });
        UseHosts(server.Port(), true);
        ASSERT_EQ(window.DownloadUrl(), makerSite);
        ASSERT_EQ(window.lbDownload->text().toStdString(), makerSite);
        window.Check();
        EXPECT_EQ(window.lbAvailable->text().toStdString(), c.available);
        EXPECT_EQ(window.DownloadUrl(), c.link);
        EXPECT_EQ(window.lbDownload->text().toStdString(),
                  c.link == makerSite ? makerSite : std::string("Click here to download"));
        EXPECT_FALSE(window.lblPleaseWait->isVisibleTo(&window));
        const auto messages = script.EventsOf(UiScript::Kind::Message);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, "Version check failed");
            EXPECT_EQ(messages[0].icon, MessageIcon::Error);
            EXPECT_EQ(messages[0].text, c.message);
        }
    }
}

TEST_F(TformVersionTest, RefusedConnectionIsAnUnavailableServerOnlyWhileTheInternetAnswers) {
    UseHosts(kClosedPort, true);
    form.Check();
    EXPECT_EQ(OnlyMessage(), kCouldNotContact + std::string("Registration server currently unavailable.") + kTryLater);

    UiScript offline;
    UseHosts(kClosedPort, false);
    form.Check();
    const auto messages = offline.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "No Internet connection detected.  Please verify that you are\nconnected to the Internet and try again.\n");
    EXPECT_EQ(form.lbAvailable->text(), "");
}

TEST_F(TformVersionTest, RedirectLoopAndStalledServerEndInTheFailureMessage) {
    HttpTestServer loop([](const HttpRequestSeen&) {
        return HttpTestServer::Answer{
            HttpTestServer::Response(302, "Found", "", "Location: /registration/version_check.php\r\n")};
    });
    UseHosts(loop.Port(), true);
    form.Check();
    EXPECT_EQ(OnlyMessage(), kCouldNotContact + std::string("Too many redirects.") + kTryLater);
    EXPECT_EQ(loop.Requests().size(), 3u);

    UiScript stalledScript;
    HttpTestServer stalled([](const HttpRequestSeen&) { return HttpTestServer::Answer{"", true}; });
    UseHosts(stalled.Port(), true);
    form.limits.readTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    form.Check();
    EXPECT_LT(clock.elapsed(), 5000);
    const auto messages = stalledScript.EventsOf(UiScript::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kCouldNotContact + std::string("Read Timeout") + kTryLater);
}

TEST_F(TformVersionTest, FailuresAndRefusalsAreLogged) {
    DebugLogFile log;
    HttpTestServer refusing([](const HttpRequestSeen&) { return Reply("ERROR Unknown product\r\n"); });
    UseHosts(refusing.Port(), true);
    form.Check();
    UseHosts(kClosedPort, true);
    form.Check();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Error: ERROR Unknown product"), std::string::npos) << text;
    EXPECT_NE(text.find("Exception Socket Error # 10061"), std::string::npos) << text;
}

TEST_F(TformVersionTest, LinkAndPictureOpenTheirAddresses) {
    HttpTestServer server([](const HttpRequestSeen&) { return Reply("OK\r\n1.30\r\nwww.oxwold.example/dl\r\n"); });
    UseHosts(server.Port(), true);
    const auto click = [](QWidget* widget) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    };
    click(form.lbDownload);
    form.Check();
    click(form.lbDownload);
    ui.QueueOpenResult(false);
    click(form.Image);
    const auto opened = ui.EventsOf(UiScript::Kind::OpenUrl);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].text, "http://127.0.0.1:9/");
    EXPECT_EQ(opened[1].text, "http://www.oxwold.example/dl");
    EXPECT_EQ(opened[2].text, "http://127.0.0.1:9/");
    EXPECT_EQ(ui.Last().caption, "Browser Error");
    EXPECT_EQ(ui.Last().text, "Failed to launch browser.");
}

// The menu command shows the window; half a second after it appears the check runs once, with the
// "please wait" note up while the event loop keeps running.
TEST_F(TformVersionTest, MenuCommandShowsTheWindowAndChecksAfterItAppears) {
    HttpTestServer server([](const HttpRequestSeen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Reply("OK\r\n1.30\r\nwww.oxwold.example/dl\r\n");
    });
    UseHosts(server.Port(), true);
    TFormFTP window;
    bool pleaseWaitSeen = false;
    qint64 checkedAfterMs = 0;
    ui.QueueDialog([&](QDialog& dialog) {
        auto& version = dynamic_cast<TformVersion&>(dialog);
        EXPECT_EQ(version.windowTitle(), "Check Version Online");
        EXPECT_EQ(version.size(), QSize(TformVersion::kWidth, TformVersion::kHeight));
        EXPECT_FALSE(version.oTimer->isActive());
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { pleaseWaitSeen |= version.lblPleaseWait->isVisible(); });
        sampler.start(1);
        QElapsedTimer clock;
        clock.start();
        version.show();
        EXPECT_TRUE(version.oTimer->isActive());
        EXPECT_TRUE(WaitFor([&] { return !version.lbAvailable->text().isEmpty(); }));
        checkedAfterMs = clock.elapsed();
        WaitFor([] { return false; }, 700);
        return int(QDialog::Accepted);
    });
    WindowPart(window, "actionGetVersion")->trigger();
    EXPECT_TRUE(pleaseWaitSeen);
    EXPECT_GE(checkedAfterMs, TformVersion::kCheckDelayMs);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
