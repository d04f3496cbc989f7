#include "app/fenetre.h"
#include "ui_fenetre.h"
#include "vues/vue.h"
