#pragma once

#include "session/SessionFixture.h"

#include <memory>

class TFormFTP;

// A session test with a whole main window around the session, for what only the window wires together.
class WindowSessionTest : public SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TFormFTP> form;
};
