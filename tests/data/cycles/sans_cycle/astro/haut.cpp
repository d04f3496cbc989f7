#include "astro/haut.h"
#include "astro/gauche.h"
  #  include   "astro/droite.h"
// #include "sat/orbite.h"
/* #include "app/fenetre.h" is written on a commented line too */
