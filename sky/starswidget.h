#pragma once
// Sky view: the observer's sky in the azimuthal equidistant projection around the viewing
// direction, painted from the state left by the scene update (Sun, Moon, planets, stars of
// date, satellites, observer frame). It computes no ephemeris: a paint only projects and
// draws, onto the window, a saved image or a recorded frame alike.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QGlyphRun>
#include <QList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "astro/vecmat.h"
#include "sky/objetsciel.h"
#include "sky/projection.h"
#include "sky/visee.h"

class QLabel;
class QPainter;
class Simulation;
class QDialog;
struct Etoile;
struct Constellation;

class StarsWidget : public QWidget
{
    Q_OBJECT
public:
    // A parentless top-level window "Ciel étoilé" of preferred size prefW x prefH showing
    // the stars of `stars` (indexed by HR number) and the figures of `constellations`
    // (nbConstellations records); the simulation gives drawLune, drawSatellites and the
    // satellites (null: neither the Moon nor satellites), and the view repaints, when
    // visible, after each of its scene updates.
    StarsWidget(int prefW, int prefH, Etoile *stars, Constellation *constellations,
                Simulation *sim);
    ~StarsWidget() override;

    QSize sizeHint() const override;

    // Paints the whole view onto the painter's device, whose size must be the widget's.
    void paintSky(QPainter &p);
    // Image of the widget's size (premultiplied ARGB32) filled with inkColor, the colour
    // the window shows outside the sky region, then painted by paintSky.
    QImage imageVue();

    // Recomputes the derived geometry after a change of aziVisee, sitVisee or alfamax.
    void updateViewGeometry();
    // Recomputes skyColor and inkColor (and the background) after a change of clarte.
    void applyColorMode();
    // Puts the settings saved in scenarios back to their defaults (selConst and the
    // derived fields are left alone).
    void resetViewSettings();

    // Asks for the file name of "Sauve Image" (parent, caption, start directory, filter);
    // an empty name cancels. A standard save-file dialog unless replaced.
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
        demandeNomFichier;

    Simulation *sim;
    int prefWidth, prefHeight;
    const Etoile *stars;                  // read only: a paint writes nothing into the tables
    const Constellation *constellations;
    QColor skyColor;
    QColor inkColor;
    QLabel *helpLabel = nullptr;
    // Its configuration dialog ("&Configuration" of its menu), attached by
    // ConfStarsDialog::attache; null: none.
    QDialog *confDialog = nullptr;

    // --- settings (scenario keys), angles in radians ---
    bool flagHoriz = false;     // the sky region stops at the horizon
    bool flagChamp = false;     // the sky region and every object stop at the field's edge
    int clarte = 2;             // 0 white sky, 1 black sky, 2 shade from the Sun's elevation
    bool drawPlanetes = true;
    bool drawDate = true;       // simulated date and time in the upper right corner
    bool drawConstel = true;
    bool drawSgName = false;    // names of the figures' stars
    bool drawStarName = true;   // proper names of the stars
    bool drawConsName = true;   // constellation names
    int selConst = 0;           // 0 all constellations, k only table record k - 1
    double magmin = 4.5;        // limiting visual magnitude
    double kmulSL = 1.0;        // size factor of the Sun and the Moon
    double alfamax = 0;         // full field
    double aziVisee = 0;        // azimuth of the view, 0 south, positive east
    double sitVisee = 0;        // elevation of the view

    // --- derived by updateViewGeometry (see sky/projection.h) ---
    double halfField = 0;
    Mat3 viewFrame{};
    double horizonRadius = 0, horizonOffset = 0;
    double lensX = 0, lensY = 0;
    double lensFieldAngle = 0, lensHorizonAngle = 0;
    bool lensExists = false;
    bool horizonDroit = false;

    // --- the mouse and the keys (sky/starswidget_souris.cpp) ---
    // The view centre lowered by this many pixels from the scale rule's place: the mouse and
    // the keys keep the centre on its row (sky/visee.h); the dialog, a scenario and a search
    // put it back to 0.
    int decalageY = 0;
    bool drawSatName = true;   // satellites' names (the current and the selected one only
                               // when more than SATELLITES_NOMMES_MAX are in view)
    ObjetCiel selection;       // the object clicked or found; Aucun: none
    bool suivre = false;       // the view stays centred on the selection as the clock runs
    QWidget *panneau = nullptr;             // information panel of the selection
    QDialog *dialogueRecherche = nullptr;   // "Rechercher" (Ctrl+F), built on first use
    // Rows of the rising, culmination and setting of the selection on the day of the
    // displayed instant (UT seconds), shown under the panel's rows when set.
    std::function<QList<LigneFiche>(const ObjetCiel &, double)> evenementsDuJour;

    // The viewing direction, field and centre offset, and their change (repaint, signal).
    Visee visee() const;
    void appliqueVisee(const Visee &v);
    // The drawn object nearest to the window point (X, Y), within RAYON_CLIC_PX of its disc.
    ObjetCiel objetPres(int X, int Y) const;
    // Selects o (Aucun: no selection), shows or hides the panel.
    void choisit(const ObjetCiel &o);
    // Finds the object named `nom`, selects it and turns the view to it; false when none has
    // that name. *message: what the user is told (not found, below the horizon), or empty.
    bool centreSurNom(const QString &nom, QString *message);
    // The what and the where of the objects the last paint drew (window pixels).
    struct PointDessine {
        float X, Y;
        float rayon;  // of the disc drawn, pixels
        ObjetCiel objet;
    };
    // Listed when first asked for after a paint (a click, the selection's mark), not at every
    // paint.
    const std::vector<PointDessine> &dessines() const;
    // The panel's text for the selection at the current instant: the name, then one line a row.
    QString texteFiche() const;

signals:
    // aziVisee, sitVisee, alfamax or decalageY changed by the mouse, the keys or a search.
    void viseeModifiee();

public slots:
    void confDialogSlot();
    void afficheHelpSlot();
    void grabImageSlot();
    // Shows the "Rechercher" dialog.
    void rechercheSlot();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Mouse, keys, panel and search set up (constructor).
    void initSouris();
    // Satellites: sunlit ones bright, those in the Earth's shadow dim, names as drawSatName
    // says; notes their points.
    void paintSatellites(QPainter &p, const Projecteur &proj, const QPen &mainPen, const QPen &penNom);
    // End of a paint: its projection kept for the points of what was drawn, the selection's
    // mark.
    void apresPeinture(QPainter &p, const Projecteur &proj);
    // The view turned to the selection when it is followed; the panel's text.
    void suitSelection();
    void majPanneau();
    SourcesCiel sources() const;

    mutable std::vector<PointDessine> pointsDessines;
    mutable bool pointsAJour = false;  // pointsDessines lists the last paint
    Projecteur projDessin{};           // the last paint's projection
    std::vector<PointDessine> pointsSatellites;  // of the last satellite pass
    bool presse = false;       // left button down on the view
    bool glisse = false;       // and moved past the drag distance
    QPoint pointPresse;
    Visee viseePresse{};

    // The projection of a W x H picture: this view's geometry and the observer's place
    // left by the scene update.
    Projecteur projecteur(int W, int H) const;

    void paintEtoiles(QPainter &p, const Projecteur &proj, const QPen &mainPen);
    void paintConstellations(QPainter &p, const Projecteur &proj, const QPen &penVert,
                             const QPen &penEncre, const QPen &penNom);
    void paintPhase(QPainter &p, const QPen &mainPen, const QColor &ombre);

    // A name laid out once and kept between paints, with the text it was laid out from
    // (compared at each use, so a changed name is laid out again) and its advance.
    struct NomPrepare {
        std::string source;
        QList<QGlyphRun> glyphes;  // shaped for policeNoms on a device of dpiNoms
        double ascent = 0;         // of the laid-out line, pixels
        int avance = 0;
    };
    // The prepared name of `texte` in slot `i` of `cache`, laid out again when the text or
    // the painter's font changed.
    const NomPrepare &nomPrepare(std::vector<NomPrepare> &cache, std::size_t i, const char *texte,
                                 const QPainter &p);
    // Draws a prepared name with its baseline starting at (x, y), as drawText(x, y, ...).
    void dessineNom(QPainter &p, int x, int y, const NomPrepare &nom) const;
    // Star order by disc width (faintest first), built once for the star table and built
    // again only when the table's stars or magnitudes changed.
    void prepareOrdreEtoiles();
    static constexpr std::size_t AVANCE_ORDRE = 16;  // stars fetched ahead in ordreEtoiles
    void prechargeEtoile(std::size_t i) const;
    // The stamp of a disc of quantised width index k in the colour of pen, drawn once and
    // kept while the colour stays the same.
    const QImage &tamponDisque(int k, const QPen &pen);

    // Window point of a star in the paint under way: set by the star pass, or by the
    // figure pass for a star the star pass left out (fainter than magmin, other figure).
    struct PointEtoile {
        PointVue point;
        bool projete;  // point is current for this paint
    };
    std::vector<PointEtoile> pointsEtoiles;  // by HR number, cleared at each paint
    std::vector<int> ordreEtoiles;        // valid HR numbers, widths increasing
    const Etoile *ordreSource = nullptr;  // table the order was built for
    std::vector<QPoint> lotPoints;        // one batch of star discs of one stamp
    std::vector<QImage> tampons;          // stamp per quantised width (null: not drawn yet)
    QRgb couleurTampons = 0;              // colour the stamps were drawn in
    std::vector<NomPrepare> nomsEtoiles;  // by HR number: proper name or designation shown
    std::vector<NomPrepare> nomsConstellations;
    std::vector<NomPrepare> nomsDivers;   // cardinal points, Sun, Moon, planets
    QFont policeNoms;                     // font the prepared names were laid out with
    int dpiNoms = 0;                      // and the logical resolution of the device
};
