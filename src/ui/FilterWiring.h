#pragma once

class TFilterForm;
class TFormFTP;

// Makes the filter dialog and lends its filter to the transfer engines while the window's
// "Filter" toggle is on. The dialog belongs to the window.
TFilterForm* InstallTransferFilter(TFormFTP& window);
