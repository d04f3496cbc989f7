#pragma once
// Shows the computation core's error reports in modal warning boxes.
void installeRapporteurGui();
