// The connectivity probe: online on an answer, offline on none, on a refused connection and
// on a server that never answers (after its time-out on the frame clock).
#include "server_fixture.h"

namespace {

using namespace server_test;

class Probe : public ServerTest {
protected:
    game::InternetHandler& probe(const std::string& url, float timeout) {
        auto* h = world_.create_object("InternetHandler")->add_component<game::InternetHandler>();
        h->url = url;
        h->timeOut = timeout;
        return *h;
    }
};

TEST_F(Probe, AnAnswerCountsAsOnlineAndARefusedConnectionAsOffline) {
    maker::MakerServer& server = serve();
    struct Case {
        std::string url;
        bool online;
    };
    for (const Case& c : {Case{server.base_url() + "/", true}, Case{dead_address() + "/", false},
                          Case{server.base_url() + "/no-such-page", false}}) {
        SCOPED_TRACE(c.url);
        game::InternetHandler& h = probe(c.url, 5.0f);
        std::vector<bool> answers;
        h.CheckInternetConnection([&](bool on) { answers.push_back(on); });
        ASSERT_TRUE(pump([&] { return !answers.empty(); }));
        for (int i = 0; i < 5; ++i) world_.frame(1.0 / 60.0);
        EXPECT_EQ(answers, std::vector<bool>{c.online}) << "called back once";
        EXPECT_FALSE(h.failed);
    }
}

TEST_F(Probe, AServerThatNeverAnswersTimesOutAsOffline) {
    maker::MakerServer& server = serve(maker::Mode::Hang);
    game::InternetHandler& h = probe(server.base_url() + "/", 0.25f);
    std::vector<bool> answers;
    int frames = 0;
    h.CheckInternetConnection([&](bool on) { answers.push_back(on); });
    while (answers.empty() && frames < 600) {
        world_.frame(1.0 / 60.0);
        ++frames;
    }
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(h.failed);
    // A little more than the time-out on the frame clock: 0.25 s at 60 frames a second.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 18);
}

}  // namespace
