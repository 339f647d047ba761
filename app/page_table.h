// The main window's pages, in tab order: the table that the tab strip makes
// its pages from and the main window takes its tab labels from.
#pragma once

#include <span>

#include "controls/page_tab_ctrl.h"

extern const std::span<const PageEntry> g_pageTable;
