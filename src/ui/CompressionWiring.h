#pragma once

class TFormFTP;

// The "Compression" toggle shows and switches the transfer service's compression; the remote list's
// colour follows it.
void WireCompression(TFormFTP& window);
