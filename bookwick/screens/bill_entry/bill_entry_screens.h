/*
 * Declares the one call that registers the bill-entry page.
 */
#pragma once

void registerBillEntryScreens();
