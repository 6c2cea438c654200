#include "ui/WindowFixture.h"

#include "session/FtpSession.h"
#include "ui/TFormFTP.h"

void WindowSessionTest::SetUp() {
    form = std::make_unique<TFormFTP>();
    Observe(form->Session());
}

void WindowSessionTest::TearDown() {
    if (session->Client().Connected())
        session->Client().Disconnect();
    form.reset();
    session = nullptr;
}
