/*
 * Gives the tests' dialogs and controls the numbers their code uses.
 */
#pragma once
#define IDD_LAYER_TEST 900
#define IDC_LABEL 901
#define IDC_LIST 902
#define IDC_EDIT 903
#define IDC_PLAIN 904
#define IDD_LINK_TEST 910
#define IDC_LINK_LEFT 911
#define IDC_LINK_EMPTY 912
#define IDC_LINK_RIGHT 913
