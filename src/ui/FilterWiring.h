#pragma once

class TFilterForm;
class TFormFTP;

// Makes the filter dialog over the transfer service's filter, and lets the window's "Filter" toggle
// show and switch whether transfers ask it. The dialog belongs to the window.
TFilterForm* InstallTransferFilter(TFormFTP& window);
