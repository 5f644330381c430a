#pragma once

#include "platform/Modal.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Parses may report at most the error dialog; this fixture lets it through unanswered and keeps
// its text ("headline\ndetail") so that tests can say how often it came and what it said. Any
// other prompt fails the test.
class ErrorDialogRecorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModalService::beginScript([](const ModalRequest& r) {
            if (r.kind != ModalRequest::Dialog || r.dialogName != QLatin1String("OraErrorDialog"))
                ADD_FAILURE() << "Unexpected prompt: " << r.caption.toStdString() << " / " << r.text.toStdString();
        });
    }

    // The error dialogs shown since the last call, and forgets them.
    static QStringList takeDialogs()
    {
        QStringList texts;
        for (const ModalRequest& r : ModalService::asked())
            texts << r.text;
        ModalService::clearAsked();
        return texts;
    }
};
