#pragma once

#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXScheduleDialog.h"

// The editor windows the main window's launchers open, made as the program makes them at start and
// freed (their globals cleared) when the holder goes.
struct EditorForms
{
    EditorForms()
    {
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        QvxProgramForm = new TQvxProgramForm();
        QVXJobForm = new TQVXJobForm();
    }
    ~EditorForms()
    {
        delete QVXJobForm;
        delete QvxProgramForm;
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        QVXJobForm = nullptr;
        QvxProgramForm = nullptr;
        QvxScheduleForm = nullptr;
        QVXScheduleRepeatinDialog = nullptr;
    }
    EditorForms(const EditorForms&) = delete;
    EditorForms& operator=(const EditorForms&) = delete;
};
