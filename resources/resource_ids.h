// The numbers that name the program's resources, controls, commands and
// timer: shared by the resource script, the program and its tests. Plain
// macros, since the resource compiler reads this file too.
#pragma once

// The menu MYMENU's commands (WM_COMMAND identifiers).
#define IDM_FILE_NEW 200
#define IDM_FILE_OPEN 201
#define IDM_FILE_SAVE 202
#define IDM_FILE_SAVE_AS 203
#define IDM_FILE_EXIT 204
#define IDM_EDIT_CUT 205
#define IDM_EDIT_COPY 206
#define IDM_EDIT_PASTE 207
#define IDM_VIEW_STANDARD 208
#define IDM_HELP_ABOUT 209
#define IDM_ATTENDANCE_OFFICE 210

// The main window's controls. The label and the list share one identifier.
#define IDC_CHANGE_SOUND_BUTTON 0
#define IDC_COUNTER_LABEL 1
#define IDC_PRESENCE_LIST 1

// The registration dialog MYDIALOG's controls.
#define IDC_SEND_BUTTON 100
#define IDC_INSTRUCTIONS 101
#define IDC_NAME_FIELD 102

// The program's icon.
#define IDI_PORTELIA 300

// The main window's poll timer.
#define POLL_TIMER_ID 100
