// Resource and control identifiers of Wendrak.
#pragma once

#define IDD_INFO_BOX 100
#define IDD_PAGE_GUMPANIM 101
#define IDD_MAIN 102
#define IDD_PAGE_ABOUT 103
#define IDD_PAGE_HELP 104
#define IDD_PAGE_BASECONV 105

// Shares 101 with IDD_PAGE_GUMPANIM without a clash: strings and dialogs are separate resource
// types.
#define IDS_INFO_MENU 101

#define IDI_APP 128
#define IDB_BANNER 133
#define IDI_ERROR_MARK 134

// IDOK (1) is the main window's Close button.
#define IDC_STATIC -1
#define IDC_TABS 1000
// Control IDs need to be unique only within one dialog, so both conversion pages use IDC_INPUT and
// IDC_OUTPUT.
#define IDC_INPUT 1001
#define IDC_OUTPUT 1002
#define IDC_GUMP_MALE 1003
#define IDC_GUMP_FEMALE 1004
#define IDC_ANIM_MALE 1005
#define IDC_ANIM_FEMALE 1006
#define IDC_LINK_HOME 1007
#define IDC_LINK_MAIL 1008
#define IDC_OUTPUT_HEX 1010
#define IDC_MODE_DEC 1011
#define IDC_MODE_HEX 1012
#define IDC_CONVERT 1013
#define IDC_TOPICS 1014
#define IDC_TOPIC_TITLE 1015
#define IDC_TOPIC_TEXT 1016
#define IDC_TOPIC_RULE 1020
