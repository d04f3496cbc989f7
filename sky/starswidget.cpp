#include "sky/starswidget.h"

#include "sim/simulation.h"
#include "astro/catalogue.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "sat/twole.h"

#include <QAction>
#include <QDialog>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char *const TEXTE_AIDE =
    "<h4>Menu contextuel :</h4><ul><li>Configuration :<br/>Affiche une boite de dialogue "
    "permettant de modifier ce que l'on observe.</li><li>Sauve Image :<br/>Permet de "
    "sauvegarder la vue de la fenêtre en image jpeg.</li><li>Help :<br/>Affiche cette aide."
    "</li></ul>";

// Default settings, restored by resetViewSettings.
constexpr double ALFAMAX_DEFAUT = DEUX_PI / 3.0;  // rad, 120 degrees
constexpr double SITVISEE_DEFAUT = PI / 90.0;     // rad, 2 degrees
constexpr double MAGMIN_DEFAUT = 4.5;
constexpr int CLARTE_DEFAUT = 2;

constexpr double RAYON_SOLEIL_M = 696342000.0;  // m
constexpr double RAYON_LUNE_M = 1737400.0;      // m
constexpr int RAYON_DISQUE_MIN_PX = 5;          // a Sun or Moon of 4 px or less is drawn at 5
constexpr int RAYON_DISQUE_MAX_PX = 100000000;  // bound that keeps the disc rectangle in int
constexpr int DECALAGE_TEXTE_PX = 5;            // names above their point, marks' half-size
constexpr int COTE_PHASE_PX = 50;               // side of the square of the phase picture
constexpr double RAYON_PHASE_PX = 20.0;         // radius of the Moon in that picture
constexpr double PAS_LARGEUR_PX = 0.25;         // star disc widths rounded to a quarter pixel
// Slots of the names other than the stars' and the constellations'.
constexpr int NOM_SOLEIL = 5;                   // after the five cardinal letters
constexpr int NOM_LUNE = 6;
constexpr int NOM_PLANETE = 7;                  // + planet index

// Index of the quantised width of a star disc: round(width / step).
int indexLargeur(double largeur)
{
    return int(std::lround(largeur / PAS_LARGEUR_PX));
}
// A horizon circle wider than this (pixels) is drawn as its chord through the lowest
// point: over a window its sagitta stays below half a pixel.
constexpr double RAYON_HORIZON_DROIT_PX = 1.0e6;

const QColor GRIS_QT(160, 160, 164);   // Qt's gray
const QColor ROUGE_SOLEIL(128, 0, 0);  // fill of the Sun's disc

// Radius in pixels of a disc of real radius r (m) at distance dist (m), scale s (px/rad).
int rayonDisque(double facteur, double r, double dist, double s)
{
    int R = tronqueInt(facteur * r / dist * s);
    if (R < RAYON_DISQUE_MIN_PX)
        R = RAYON_DISQUE_MIN_PX;
    return std::min(R, RAYON_DISQUE_MAX_PX);
}

} // namespace

StarsWidget::StarsWidget(int prefW, int prefH, Etoile *stars_, Constellation *constellations_,
                         Simulation *sim_)
    : QWidget(nullptr), sim(sim_), prefWidth(prefW), prefHeight(prefH),
      stars(stars_), constellations(constellations_), pointsEtoiles(std::size_t(NB_HR_MAX) + 1)
{
    setWindowTitle(QStringLiteral("Ciel étoilé"));
    demandeNomFichier = [](QWidget *parent, const QString &titre, const QString &rep,
                           const QString &filtre) {
        return QFileDialog::getSaveFileName(parent, titre, rep, filtre);
    };

    helpLabel = new QLabel(QString::fromUtf8(TEXTE_AIDE));
    helpLabel->setWindowTitle(QStringLiteral("Aide Ciel étoilé"));

    resetViewSettings();
    selConst = 0;
    updateViewGeometry();
    applyColorMode();

    if (sim)
        connect(sim, &Simulation::sceneCalculee, this, [this] {
            if (isVisible())
                update();
        });

    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Base);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *actionConf = new QAction(tr("&Configuration"), this);
    connect(actionConf, &QAction::triggered, this, &StarsWidget::confDialogSlot);
    addAction(actionConf);
    auto *actionImage = new QAction(tr("Sauve Image"), this);
    connect(actionImage, &QAction::triggered, this, &StarsWidget::grabImageSlot);
    addAction(actionImage);
    auto *actionAide = new QAction(tr("&Help"), this);
    connect(actionAide, &QAction::triggered, this, &StarsWidget::afficheHelpSlot);
    addAction(actionAide);

    initSouris();
}

StarsWidget::~StarsWidget()
{
    delete helpLabel;
}

QSize StarsWidget::sizeHint() const
{
    return QSize(prefWidth, prefHeight);
}

void StarsWidget::resetViewSettings()
{
    clarte = CLARTE_DEFAUT;
    flagHoriz = false;
    flagChamp = false;
    alfamax = ALFAMAX_DEFAUT;
    drawStarName = true;
    drawPlanetes = true;
    drawConstel = true;
    drawConsName = true;
    drawSgName = false;
    aziVisee = 0.0;
    sitVisee = SITVISEE_DEFAUT;
    magmin = MAGMIN_DEFAUT;
    kmulSL = 1.0;
    decalageY = 0;
}

void StarsWidget::updateViewGeometry()
{
    const GeometrieVue g = calculeGeometrieVue(aziVisee, sitVisee, alfamax);
    halfField = g.halfField;
    viewFrame = g.viewFrame;
    horizonRadius = g.horizonRadius;
    horizonOffset = g.horizonOffset;
    lensX = g.lensX;
    lensY = g.lensY;
    lensFieldAngle = g.lensFieldAngle;
    lensHorizonAngle = g.lensHorizonAngle;
    lensExists = g.lensExists;
    horizonDroit = g.horizonDroit;
}

void StarsWidget::applyColorMode()
{
    if (clarte == 0) {
        skyColor = QColor(255, 255, 255);
        inkColor = QColor(0, 0, 0);
    } else {
        skyColor = QColor(0, 0, 0);
        inkColor = QColor(255, 255, 255);
    }
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(inkColor, Qt::SolidPattern));
    setPalette(pal);
}

void StarsWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSky(p);
}

void StarsWidget::closeEvent(QCloseEvent *event)
{
    if (confDialog)
        confDialog->close();
    helpLabel->close();
    QWidget::closeEvent(event);
}

void StarsWidget::confDialogSlot()
{
    if (!confDialog)
        return;
    confDialog->setModal(false);
    confDialog->show();
}

void StarsWidget::afficheHelpSlot()
{
    helpLabel->show();
}

QImage StarsWidget::imageVue()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(inkColor);
    QPainter p(&image);
    paintSky(p);
    p.end();
    return image;
}

void StarsWidget::grabImageSlot()
{
    const QImage image = imageVue();
    QString nom = demandeNomFichier(this, tr("Sauve Image"), QStringLiteral("."),
                                    tr("Fichier image (*.jpg)"));
    if (nom.isEmpty())
        return;
    // A name without extension gets the format the dialog offers.
    if (QFileInfo(nom).suffix().isEmpty())
        nom += QStringLiteral(".jpg");
    QImageWriter ecrivain(nom);
    if (ecrivain.write(image))
        return;
    QString raison;
    switch (ecrivain.error()) {
    case QImageWriter::UnsupportedFormatError:
        raison = tr("format d'image « %1 » inconnu (choisir par exemple .jpg ou .png)")
                     .arg(QFileInfo(nom).suffix());
        break;
    case QImageWriter::DeviceError:
        raison = tr("le fichier ne peut pas être créé (dossier absent ou protégé en écriture)");
        break;
    default:
        raison = ecrivain.errorString();
        break;
    }
    QMessageBox::warning(this, QStringLiteral("ERREUR"),
                         tr("Échec de l'écriture de l'image %1 : %2.").arg(QDir::toNativeSeparators(nom), raison),
                         QMessageBox::Ok);
}

Projecteur StarsWidget::projecteur(int W, int H) const
{
    return Projecteur{viewFrame, halfField, flagChamp,
                      echelleVisee(W, H, visee()),
                      LieuObservateur{obsFrame, earthRot, obsLocal, obsPos}};
}

void StarsWidget::paintSky(QPainter &p)
{
    const int W = width();
    const int H = height();
    p.setFont(font());

    // Pens, all width 1 and solid, copies of the painter's.
    QPen base = p.pen();
    base.setWidth(1);
    base.setStyle(Qt::SolidLine);
    QPen penNoir(base), penBleu(base), penCyan(base), penVert(base), penBlanc(base),
        penEncre(base);
    penNoir.setColor(Qt::black);
    penBleu.setColor(Qt::blue);
    penCyan.setColor(Qt::cyan);
    penVert.setColor(Qt::green);
    penBlanc.setColor(Qt::white);
    penEncre.setColor(inkColor);

    // 1. Scale and centre; the Sun decides the shade and day or night.
    const Projecteur proj = projecteur(W, H);
    const EchelleVue &echelle = proj.echelle;
    const double s = echelle.s;
    const int cx = echelle.cx;
    const int cy = echelle.cy;
    const double zSoleil = proj.sinusHauteur(sunDir, Projecteur::Lointain);
    const PointVue soleil = proj.projectDirection(sunDir, Projecteur::Lointain);
    const int gris = grisCiel(niveauCiel(zSoleil));
    const QColor ombre(gris, gris, gris);
    if (clarte == 2)
        skyColor = ombre;
    const bool lune = sim && sim->drawLune;

    // The horizon in window pixels: a circle, or a straight line through its lowest point.
    const double rayonH = s * horizonRadius;
    const bool horizonLigne = horizonDroit || rayonH > RAYON_HORIZON_DROIT_PX;
    const double yHorizon = cy + s * sitVisee;

    if (s > 0.0) {
        // 2. Sky region; outside it the background (inkColor) shows.
        const QRectF champ(cx - echelle.rf, cy - echelle.rf, echelle.df, echelle.df);
        const QRectF cercleH(cx - rayonH, cy - s * (horizonRadius + horizonOffset), 2.0 * rayonH,
                             2.0 * rayonH);
        const QRectF demiPlan(0.0, 0.0, W, std::clamp(yHorizon, 0.0, double(H)));
        QPainterPath region;
        if (flagChamp && flagHoriz && lensExists) {
            if (horizonLigne) {
                QPainterPath disque;
                disque.addEllipse(champ);
                QPainterPath dessus;
                dessus.addRect(QRectF(champ.left(), champ.top(), champ.width(),
                                      std::max(0.0, yHorizon - champ.top())));
                region = disque.intersected(dessus);
            } else {
                region.moveTo(cx + s * lensX, cy - s * lensY);
                region.arcTo(champ, lensFieldAngle, 180.0 - 2.0 * lensFieldAngle);
                region.arcTo(cercleH, 180.0 - lensHorizonAngle, 180.0 + 2.0 * lensHorizonAngle);
                region.closeSubpath();
            }
        } else if (flagChamp) {
            region.addEllipse(champ);
        } else if (flagHoriz) {
            if (horizonLigne)
                region.addRect(demiPlan);
            else
                region.addEllipse(cercleH);
        } else {
            region.addRect(QRectF(0, 0, W, H));
        }
        p.fillPath(region, skyColor);
    }
    QPen mainPen(base);
    p.setPen(mainPen);
    p.setBrush(Qt::NoBrush);
    mainPen.setCapStyle(Qt::RoundCap);
    mainPen.setColor(inkColor);

    if (s > 0.0) {
        // 3. Horizon line, dashed, when the sky is not cut at the horizon.
        if (!flagHoriz) {
            QPen pen(penBleu);
            pen.setDashPattern({3.0, 3.0});
            p.setPen(pen);
            if (horizonLigne) {
                const int y = tronqueInt(yHorizon);
                p.drawLine(0, y, W, y);
            } else {
                p.drawArc(tronqueInt(cx - rayonH), tronqueInt(cy - s * (horizonRadius + horizonOffset)),
                          tronqueInt(2.0 * rayonH), tronqueInt(2.0 * rayonH), 2880, 2880);
            }
        }
        p.setPen(mainPen);

        // 4. Cardinal points and the zenith.
        static const Vec3 directions[5] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
        static const char *const lettres[5] = {"S", "E", "N", "O", "Z"};
        for (int i = 0; i < 5; ++i) {
            const PointVue c = proj.projectLocal(directions[i]);
            if (!c.visible)
                continue;
            p.drawLine(c.X - DECALAGE_TEXTE_PX, c.Y, c.X + DECALAGE_TEXTE_PX, c.Y);
            p.drawLine(c.X, c.Y - DECALAGE_TEXTE_PX, c.X, c.Y + DECALAGE_TEXTE_PX);
            dessineNom(p, c.X + DECALAGE_TEXTE_PX, c.Y - DECALAGE_TEXTE_PX,
                       nomPrepare(nomsDivers, std::size_t(i), lettres[i], p));
        }

        // 5. The Sun.
        if (soleil.visible) {
            const int R = rayonDisque(kmulSL, RAYON_SOLEIL_M, sunDist, s);
            p.setBrush(QBrush(ROUGE_SOLEIL, Qt::SolidPattern));
            p.drawEllipse(QRect(soleil.X - R, soleil.Y - R, 2 * R, 2 * R));
            p.setBrush(Qt::NoBrush);
            p.setPen(clarte == 2 ? penNoir : mainPen);
            dessineNom(p, soleil.X + R, soleil.Y + R - DECALAGE_TEXTE_PX,
                       nomPrepare(nomsDivers, NOM_SOLEIL, "SOLEIL", p));
            p.setPen(mainPen);
        }

        // Names over a daylight sky are black, over a night sky white.
        const QPen &penNomObjet = (clarte == 0 || (clarte == 2 && zSoleil > 0.0)) ? penNoir : penBlanc;

        // 6. The Moon, seen from the observer's place.
        if (lune) {
            const PointVue m = proj.projectDirection(moonPos, Projecteur::Proche);
            if (m.visible) {
                const int R = rayonDisque(kmulSL, RAYON_LUNE_M, moonDist, s);
                p.setBrush(QBrush(GRIS_QT, Qt::SolidPattern));
                p.drawEllipse(QRect(m.X - R, m.Y - R, 2 * R, 2 * R));
                p.setBrush(Qt::NoBrush);
                p.setPen(penNomObjet);
                dessineNom(p, m.X + R, m.Y + R - DECALAGE_TEXTE_PX,
                           nomPrepare(nomsDivers, NOM_LUNE, "LUNE", p));
                p.setPen(mainPen);
            }
        }

        // 7. Night objects: in mode 2 they vanish once the Sun's centre is up.
        if (clarte != 2 || zSoleil < 0.0) {
            paintEtoiles(p, proj, mainPen);
            paintConstellations(p, proj, penVert, penEncre, clarte == 0 ? penBleu : penCyan);
            p.setPen(mainPen);
            if (sim && sim->drawSatellites)
                paintSatellites(p, proj, mainPen, penNomObjet);
        }

        // 8. Planets, at any hour.
        if (drawPlanetes) {
            for (int k = 0; k < NB_PLANETES; ++k) {
                if (k == PLANETE_TERRE)
                    continue;
                Vec3 u;
                v3_unit(&u, &planetGeo[k]);
                const PointVue q = proj.projectDirection(u, Projecteur::Lointain);
                if (!q.visible)
                    continue;
                QPen pen(mainPen);
                pen.setWidthF(largeurEtoile(planetMag[k]));
                p.setPen(pen);
                p.drawPoint(q.X, q.Y);
                p.setPen(penNomObjet);
                dessineNom(p, q.X, q.Y - DECALAGE_TEXTE_PX,
                           nomPrepare(nomsDivers, std::size_t(NOM_PLANETE + k), planetNames[k], p));
            }
            p.setPen(mainPen);
        }
    }

    // 9. Phase picture.
    if (lune)
        paintPhase(p, mainPen, ombre);

    // 10. Centre lines.
    mainPen.setColor(Qt::red);
    mainPen.setDashPattern({1.0, 8.0});
    p.setPen(mainPen);
    p.drawLine(cx, 0, cx, H);
    p.drawLine(0, cy, W, cy);

    // 11. Simulated date.
    if (drawDate && sim) {
        // yellow on a dark box, legible on the white sky too
        const QString texte = sim->texteInstant(sim->tAffiche);
        const QRect cadre = p.fontMetrics()
                                .boundingRect(QRect(6, 4, W - 12, H - 8), Qt::AlignRight | Qt::AlignTop, texte)
                                .adjusted(-3, -1, 3, 1);
        p.fillRect(cadre, QColor(0, 0, 0, 170));
        p.setPen(QPen(Qt::yellow));
        p.drawText(cadre, Qt::AlignCenter, texte);
    }
    apresPeinture(p, proj);
}

// The order is the magnitudes', not the table's: the star read AVANCE_ORDRE places further on
// is fetched meanwhile (its magnitude, its validity and its place).
void StarsWidget::prechargeEtoile(std::size_t i) const
{
    if (i >= ordreEtoiles.size())
        return;
    const Etoile &e = stars[ordreEtoiles[i]];
    __builtin_prefetch(&e.vmag);
    __builtin_prefetch(&e.uDate);
    __builtin_prefetch(&e.valid);
}

void StarsWidget::prepareOrdreEtoiles()
{
    // The order kept is checked against the table at each paint (a few microseconds): it
    // must list exactly the valid stars, magnitudes decreasing; otherwise it is built again.
    int nbValides = 0;
    for (int hr = 1; hr <= NB_HR_MAX; ++hr)
        nbValides += stars[hr].valid ? 1 : 0;
    bool bon = ordreSource == stars && int(ordreEtoiles.size()) == nbValides;
    for (std::size_t i = 0; bon && i < ordreEtoiles.size(); ++i) {
        prechargeEtoile(i + AVANCE_ORDRE);
        const Etoile &e = stars[ordreEtoiles[i]];
        bon = e.valid && (i == 0 || !(e.vmag > stars[ordreEtoiles[i - 1]].vmag));
    }
    if (bon)
        return;
    ordreEtoiles.clear();
    for (int hr = 1; hr <= NB_HR_MAX; ++hr)
        if (stars[hr].valid)
            ordreEtoiles.push_back(hr);
    // The width falls as the magnitude grows: faintest first is widths increasing.
    std::stable_sort(ordreEtoiles.begin(), ordreEtoiles.end(),
                     [this](int a, int b) { return stars[a].vmag > stars[b].vmag; });
    ordreSource = stars;
}

const QImage &StarsWidget::tamponDisque(int k, const QPen &pen)
{
    const QRgb couleur = pen.color().rgba();
    if (couleur != couleurTampons) {
        tampons.clear();
        couleurTampons = couleur;
    }
    if (std::size_t(k) >= tampons.size())
        tampons.resize(std::size_t(k) + 1);
    QImage &t = tampons[std::size_t(k)];
    if (t.isNull()) {
        // The aliased disc of a wide point is the same at every integer centre: drawn once
        // here, copied to each star of that width.
        QPen stylo(pen);
        stylo.setWidthF(k * PAS_LARGEUR_PX);
        const int c = int(std::ceil(k * PAS_LARGEUR_PX)) + 2;
        t = QImage(2 * c + 1, 2 * c + 1, QImage::Format_ARGB32_Premultiplied);
        t.fill(Qt::transparent);
        QPainter peintre(&t);
        peintre.setPen(stylo);
        peintre.drawPoint(c, c);
    }
    return t;
}

const StarsWidget::NomPrepare &StarsWidget::nomPrepare(std::vector<NomPrepare> &cache, std::size_t i,
                                                       const char *texte, const QPainter &p)
{
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    if (p.font() != policeNoms || dpi != dpiNoms) {
        // Every name was laid out with the former font or for another resolution.
        nomsEtoiles.clear();
        nomsConstellations.clear();
        nomsDivers.clear();
        policeNoms = p.font();
        dpiNoms = dpi;
    }
    if (i >= cache.size())
        cache.resize(i + 1);
    NomPrepare &n = cache[i];
    if (n.source != texte || n.glyphes.isEmpty()) {
        // The text shaped once, as drawText would shape it on this device.
        const QString s = QString::fromUtf8(texte);
        n.source = texte;
        QTextLayout mise(s, policeNoms, p.device());
        mise.beginLayout();
        QTextLine ligne = mise.createLine();
        mise.endLayout();
        n.ascent = ligne.isValid() ? ligne.ascent() : 0.0;
        n.glyphes = mise.glyphRuns();
        n.avance = QFontMetrics(policeNoms, p.device()).horizontalAdvance(s);
    }
    return n;
}

void StarsWidget::dessineNom(QPainter &p, int x, int y, const NomPrepare &nom) const
{
    // The glyphs sit on the line's baseline, an ascent below the layout's origin.
    const QPointF origine(x, y - nom.ascent);
    for (const QGlyphRun &g : nom.glyphes)
        p.drawGlyphRun(origine, g);
}

void StarsWidget::paintEtoiles(QPainter &p, const Projecteur &proj, const QPen &mainPen)
{
    if (!stars)
        return;
    const bool filtre = selConst > 0 && selConst <= nbConstellations && constellations;
    const char *abbr = filtre ? constellations[selConst - 1].abbr : nullptr;
    prepareOrdreEtoiles();

    // No star has its point yet; those bright enough are projected, faintest first, and
    // their discs drawn one quantised width after the other from its stamp. All are in
    // inkColor and so are the names: the order of the drawing changes no pixel.
    std::fill(pointsEtoiles.begin(), pointsEtoiles.end(), PointEtoile{});
    lotPoints.clear();
    int lot = -1;  // quantised width of the batch under way
    auto videLot = [&]() {
        if (lotPoints.empty())
            return;
        const QImage &t = tamponDisque(lot, mainPen);
        const int c = t.width() / 2;
        for (const QPoint &q : lotPoints)
            p.drawImage(q.x() - c, q.y() - c, t);
        lotPoints.clear();
    };
    for (std::size_t i = 0; i < ordreEtoiles.size(); ++i) {
        prechargeEtoile(i + AVANCE_ORDRE);
        const int hr = ordreEtoiles[i];
        const Etoile &e = stars[hr];
        if (e.vmag > magmin)
            continue;
        if (filtre && std::strcmp(e.constel, abbr) != 0)
            continue;
        const PointVue q = proj.projectDirection(e.uDate, Projecteur::Lointain);
        pointsEtoiles[std::size_t(hr)] = PointEtoile{q, true};
        if (!q.visible)
            continue;
        const int k = indexLargeur(largeurEtoile(e.vmag));
        if (k != lot) {
            videLot();
            lot = k;
        }
        lotPoints.push_back(QPoint(q.X, q.Y));
    }
    videLot();
    p.setPen(mainPen);

    if (drawStarName && !drawSgName) {
        // Only valid stars were projected: a visible point is a valid star's.
        for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
            const PointVue &q = pointsEtoiles[std::size_t(hr)].point;
            if (q.visible && stars[hr].properName[0] != '\0')
                dessineNom(p, q.X, q.Y - DECALAGE_TEXTE_PX,
                           nomPrepare(nomsEtoiles, std::size_t(hr), stars[hr].properName, p));
        }
    }
}

void StarsWidget::paintConstellations(QPainter &p, const Projecteur &proj, const QPen &penVert,
                                      const QPen &penEncre, const QPen &penNom)
{
    if (!constellations || !stars)
        return;
    QPen pointilles(penVert);
    pointilles.setDashPattern({3.0, 3.0});
    const int W = width();
    const int H = height();

    // The point of a valid star: the star pass's, or projected now for a figure.
    auto point = [&](int hr) -> const PointVue & {
        PointEtoile &pe = pointsEtoiles[std::size_t(hr)];
        if (!pe.projete)
            pe = PointEtoile{proj.projectDirection(stars[hr].uDate, Projecteur::Lointain), true};
        return pe.point;
    };
    auto dansFenetre = [&](const PointVue &q) {
        return q.X >= 0 && q.X <= W && q.Y >= 0 && q.Y <= H;
    };
    auto etoileValide = [&](int hr) { return hr >= 1 && hr <= NB_HR_MAX && stars[hr].valid; };

    int premier = 0;
    int dernier = nbConstellations;
    if (selConst > 0 && selConst <= nbConstellations) {
        premier = selConst - 1;
        dernier = selConst;
    }
    for (int k = premier; k < dernier; ++k) {
        const Constellation &c = constellations[k];
        if (drawConstel) {
            p.setPen(pointilles);
            for (int i = 0; i < c.nSegs; ++i) {
                const int ia = c.segA[i];
                const int ib = c.segB[i];
                if (ia < 0 || ia >= c.nStars || ib < 0 || ib >= c.nStars)
                    continue;
                if (!etoileValide(c.starHr[ia]) || !etoileValide(c.starHr[ib]))
                    continue;
                const PointVue &a = point(c.starHr[ia]);
                const PointVue &b = point(c.starHr[ib]);
                if ((a.visible || b.visible) && (dansFenetre(a) || dansFenetre(b)))
                    p.drawLine(a.X, a.Y, b.X, b.Y);
            }
        }
        if (drawSgName) {
            p.setPen(penEncre);
            for (int i = 0; i < c.nStars; ++i) {
                if (!etoileValide(c.starHr[i]))
                    continue;
                const Etoile &e = stars[c.starHr[i]];
                const PointVue &q = point(c.starHr[i]);
                if (!q.visible)
                    continue;
                const char *nom = e.properName[0] != '\0' ? e.properName : e.desig;
                dessineNom(p, q.X, q.Y - DECALAGE_TEXTE_PX,
                           nomPrepare(nomsEtoiles, std::size_t(c.starHr[i]), nom, p));
            }
        }
        if (drawConsName) {
            const PointVue q = proj.projectDirection(c.centre, Projecteur::Lointain);
            if (q.visible) {
                const NomPrepare &nom = nomPrepare(nomsConstellations, std::size_t(k), c.name, p);
                p.setPen(penNom);
                dessineNom(p, q.X - nom.avance / 2, q.Y, nom);
            }
        }
    }
}

void StarsWidget::paintPhase(QPainter &p, const QPen &mainPen, const QColor &ombre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(ombre, Qt::SolidPattern));
    p.drawRect(0, 0, COTE_PHASE_PX, COTE_PHASE_PX);

    QPen rouge(mainPen);
    rouge.setColor(Qt::red);
    rouge.setWidth(1);
    rouge.setStyle(Qt::SolidLine);
    p.setPen(rouge);
    p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    const QTransform avant = p.transform();  // the identity on a window or an image
    p.translate(COTE_PHASE_PX / 2, COTE_PHASE_PX / 2);
    p.rotate(-rad2deg(moonLimbAngle));
    const double r = RAYON_PHASE_PX;
    const double sigma = moonPhaseAngle >= 0.0 ? 1.0 : -1.0;
    const double P = r * sigma * moonPhaseCos;
    QPainterPath chemin;
    chemin.moveTo(0.0, r);
    chemin.arcTo(QRectF(-r * sigma, -r, 2.0 * r * sigma, 2.0 * r), -90.0, 180.0);  // bright limb
    chemin.arcTo(QRectF(-P, -r, 2.0 * P, 2.0 * r), 90.0, -180.0);                  // terminator
    p.drawPath(chemin);
    p.setTransform(avant);
    p.setBrush(Qt::NoBrush);
}
