// The sky view under the mouse and the keys: zoom about the cursor, turning by a drag or the
// arrows, the selection of the object clicked with its information panel, the search by
// name, and the satellites drawn by whether the Sun lights them.
#include "sky/starswidget.h"

#include "astro/catalogue.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/ombre.h"
#include "sat/satgeo.h"
#include "sim/simulation.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double FACTEUR_CRAN = 1.25;        // field divided by this per wheel notch or + key
// One notch of a wheel is 120 units of angleDelta. A finer wheel that sends 60 counts as half a
// notch, which gives a factor of 1.25^0.5, about 1.118.
constexpr double CRAN_MOLETTE = 120.0;       // angle delta of one wheel notch (1/8 degree units)
// The step is taken from the field at each key press, so a narrow field turns in small steps. With
// alfamax = 0.5 rad, one arrow press turns by 0.025 rad.
constexpr double FRACTION_FLECHE = 1.0 / 20.0;  // arrow keys turn by this part of the field
// objetPres accepts a point whose distance from the click is at most its disc radius plus this. A
// star of radius 1.5 px can be picked up to 7.5 px from its centre.
constexpr int RAYON_CLIC_PX = 6;             // a click selects within this of a disc's edge
// This counts the satellites visible in the current paint, not the length of the satellite list.
constexpr int SATELLITES_NOMMES_MAX = 50;    // above: names of the current and selected only
constexpr int DECALAGE_NOM_PX = 5;           // names above their point
constexpr double LARGEUR_SAT_ECLAIRE = 3.0;  // px, a sunlit satellite's dot
constexpr double LARGEUR_SAT_OMBRE = 2.0;    // px, one in the Earth's shadow
// melange gives 35 % ink and 65 % sky. White ink on a black sky gives (89, 89, 89), since 0.35 ×
// 255 = 89.25 rounds to 89.
constexpr double PART_ENCRE_OMBRE = 0.35;    // its colour: this much ink over the sky
constexpr int MARGE_MARQUE_PX = 5;           // selection's ring beyond the disc
// The selection ring is at least this size even around a dot that is 1 px wide.
constexpr int RAYON_MARQUE_MIN_PX = 9;
constexpr int MARGE_PANNEAU_PX = 6;
constexpr double RAYON_SOLEIL_M = 696342000.0;
constexpr double RAYON_LUNE_M = 1737400.0;
constexpr int RAYON_DISQUE_MIN_PX = 5;
constexpr int RAYON_DISQUE_MAX_PX = 100000000;
const QColor COULEUR_MARQUE(255, 165, 0);    // orange ring of the selection

const char *const TEXTE_AIDE_SOURIS =
    "<h4>Souris et clavier :</h4><ul><li>Molette : zoom autour du point visé.</li>"
    "<li>Glisser (bouton gauche) : tourne la vue.</li><li>Flèches : tourne la vue ; + et − : "
    "zoom.</li><li>Clic : désigne l'objet le plus proche et affiche sa fiche ; « Suivre » le "
    "garde au centre.</li><li>Échappement : oublie la sélection.</li><li>Ctrl+F : recherche "
    "d'un objet par son nom.</li></ul>";

// The radius is facteur × r / dist × s, kept between the 5 px floor and the cap. Example: with
// kmulSL = 1, the Sun's radius, a distance of 1.496e11 m and s = 1000, the value is about 4.65, so
// it is raised to 5.
int rayonDisque(double facteur, double r, double dist, double s)
{
    const int R = std::max(RAYON_DISQUE_MIN_PX, tronqueInt(facteur * r / dist * s));
    return std::min(R, RAYON_DISQUE_MAX_PX);
}

// Each channel is mixed linearly and rounded. The result is built from red, green and blue only,
// so it takes QColor's default opaque alpha, not the alpha of a or b.
QColor melange(const QColor &a, const QColor &b, double partA)
{
    return QColor(int(std::lround(partA * a.red() + (1.0 - partA) * b.red())),
                  int(std::lround(partA * a.green() + (1.0 - partA) * b.green())),
                  int(std::lround(partA * a.blue() + (1.0 - partA) * b.blue())));
}

} // namespace

// This must run after helpLabel is built, because it appends to helpLabel's text. The object names
// given here are the keys that the findChild calls below use to look up the panel's widgets, so
// the two must match.
void StarsWidget::initSouris()
{
    // StrongFocus lets the view take keyboard focus, so the arrows, + and −, Escape and F reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    helpLabel->setText(helpLabel->text() + QString::fromUtf8(TEXTE_AIDE_SOURIS));

    // the panel, in the top right-hand corner
    auto *cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("panneauSelection"));
    cadre->setFrameShape(QFrame::StyledPanel);
    // The frame fills its background with the application palette, so the panel is opaque over the
    // sky whatever the sky's colours are.
    cadre->setAutoFillBackground(true);
    cadre->setPalette(QApplication::palette());
    auto *fiche = new QLabel(cadre);
    fiche->setObjectName(QStringLiteral("ficheSelection"));
    // PlainText shows names that contain < or & exactly as written.
    fiche->setTextFormat(Qt::PlainText);
    auto *suivi = new QCheckBox(QStringLiteral("Suivre"), cadre);
    suivi->setObjectName(QStringLiteral("checkBox_suivre"));
    auto *oubli = new QToolButton(cadre);
    oubli->setObjectName(QStringLiteral("oublieSelection"));
    oubli->setText(QStringLiteral("×"));
    oubli->setToolTip(QStringLiteral("Oublier la sélection"));
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(suivi);
    ligne->addStretch();
    ligne->addWidget(oubli);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(6, 4, 6, 4);
    pile->addWidget(fiche);
    pile->addLayout(ligne);
    cadre->hide();
    panneau = cadre;
    // Ticking the box only takes effect when there is a selection. When it does, the view turns to
    // the object at once instead of waiting for the next scene update.
    connect(suivi, &QCheckBox::toggled, this, [this](bool oui) {
        suivre = oui && selection.existe();
        if (suivre)
            suitSelection();
    });
    // choisit with an empty object also clears the follow state, unticks the box and hides the
    // panel.
    connect(oubli, &QToolButton::clicked, this, [this] { choisit(ObjetCiel{}); });

    auto *raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // The shortcut fires wherever the focus is inside this window. keyPressEvent handles Ctrl+F
    // again for other cases.
    raccourci->setContext(Qt::WindowShortcut);
    connect(raccourci, &QShortcut::activated, this, &StarsWidget::rechercheSlot);

    // Without a simulation there are no scene updates. Following and the panel's text then change
    // only when the user acts.
    if (sim)
        connect(sim, &Simulation::sceneCalculee, this, [this] {
            // The view is turned before the text is refreshed. majPanneau may clear the selection
            // if the object has gone.
            suitSelection();
            majPanneau();
        });
}

SourcesCiel StarsWidget::sources() const
{
    // The constellation count is passed only with a table. A null table gives 0, so no caller
    // indexes into it.
    return SourcesCiel{stars, constellations, constellations ? nbConstellations : 0, sim};
}

Visee StarsWidget::visee() const
{
    return Visee{aziVisee, sitVisee, alfamax, decalageY};
}

// Every change of view goes through here. The derived geometry is rebuilt before update(), so the
// next paint uses it. The signal is emitted even when nothing changed, which is why suitSelection
// compares first.
void StarsWidget::appliqueVisee(const Visee &v)
{
    aziVisee = v.azi;
    sitVisee = v.sit;
    alfamax = v.alf;
    decalageY = v.decalageY;
    updateViewGeometry();
    update();
    emit viseeModifiee();
}

// ---------------------------------------------------------------- mouse and keys

void StarsWidget::wheelEvent(QWheelEvent *event)
{
    // A purely horizontal scroll gives zero and is ignored, so the parent may handle it instead.
    const double crans = event->angleDelta().y() / CRAN_MOLETTE;
    if (crans == 0.0) {
        event->ignore();
        return;
    }
    QPoint ou = event->position().toPoint();
    // While following, zooming happens about the view centre so the followed object stays centred.
    // Otherwise it happens about the cursor.
    if (suivre) {
        // the followed object stays at the centre
        const EchelleVue e = echelleVisee(width(), height(), visee());
        ou = QPoint(e.cx, e.cy);
    }
    // pow handles any number of notches: two notches forward give 1.25² = 1.5625, one notch back
    // gives 0.8.
    appliqueVisee(zoomeAutour(visee(), width(), height(), ou.x(), ou.y(), std::pow(FACTEUR_CRAN, crans)));
    event->accept();
}

void StarsWidget::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a press or a drag. Other buttons go to QWidget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    presse = true;
    glisse = false;
    pointPresse = event->pos();
    // The view at the press is kept so that each move is measured from it, not from the previous
    // move.
    viseePresse = visee();
}

void StarsWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!presse) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint d = event->pos() - pointPresse;
    // Moves shorter than startDragDistance, measured as a Manhattan length, still count as a
    // click. A 2 px jitter followed by a release selects an object.
    if (!glisse && d.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!glisse) {
        glisse = true;
        // Unticking the box runs its toggled handler, which clears suivre. A drag therefore always
        // stops following.
        if (auto *c = panneau->findChild<QCheckBox *>(QStringLiteral("checkBox_suivre")))
            c->setChecked(false);
    }
    // from the view at the press: the turn is that of the whole drag, however it was cut
    appliqueVisee(tourneParGlisse(viseePresse, width(), height(), d.x(), d.y()));
}

void StarsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press that began on the view goes to QWidget.
    if (event->button() != Qt::LeftButton || !presse) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    presse = false;
    // A drag ends without selecting anything.
    if (glisse) {
        glisse = false;
        return;
    }
    // A click on empty sky returns no object, which clears the selection.
    choisit(objetPres(event->pos().x(), event->pos().y()));
}

void StarsWidget::keyPressEvent(QKeyEvent *event)
{
    const double pas = FRACTION_FLECHE * alfamax;
    const int W = width(), H = height();
    // The arrows stop following through the checkbox. The zoom keys do not stop it, because they
    // keep the centre where it is.
    auto arreteSuivi = [this] {
        if (auto *c = panneau->findChild<QCheckBox *>(QStringLiteral("checkBox_suivre")))
            c->setChecked(false);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        arreteSuivi();
        appliqueVisee(tourne(visee(), W, H, pas, 0.0));
        break;
    case Qt::Key_Right:
        arreteSuivi();
        appliqueVisee(tourne(visee(), W, H, -pas, 0.0));
        break;
    case Qt::Key_Up:
        arreteSuivi();
        appliqueVisee(tourne(visee(), W, H, 0.0, pas));
        break;
    case Qt::Key_Down:
        arreteSuivi();
        appliqueVisee(tourne(visee(), W, H, 0.0, -pas));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
        // + and − zoom about the view centre, unlike the wheel, which zooms about the cursor.
        const EchelleVue e = echelleVisee(W, H, visee());
        const double f = event->key() == Qt::Key_Plus ? FACTEUR_CRAN : 1.0 / FACTEUR_CRAN;
        appliqueVisee(zoomeAutour(visee(), W, H, e.cx, e.cy, f));
        break;
    }
    case Qt::Key_Escape:
        choisit(ObjetCiel{});
        break;
    case Qt::Key_F:
        // Ctrl+F: the window's shortcut, and here when the window is not the active one
        if (event->modifiers() != Qt::ControlModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        rechercheSlot();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A key is accepted only when one of the cases above handled it.
    event->accept();
}

void StarsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    majPanneau();  // the panel keeps to the top right-hand corner
}

// ---------------------------------------------------------------- selection

ObjetCiel StarsWidget::objetPres(int X, int Y) const
{
    // The drawn point with the smallest distance from the click to its disc's edge wins; this
    // distance is 0 inside the disc. Example: a click 3 px from the centre of a Moon of radius 10
    // ties at 0 with a star of radius 1 that is 0.5 px away, and the star wins on centre distance,
    // 0.5 against 3.
    const PointDessine *meilleur = nullptr;
    float cleBord = 0.0f, cleCentre = 0.0f;
    const float x = float(X), y = float(Y);
    for (const PointDessine &p : dessines()) {
        const float dx = p.X - x, dy = p.Y - y;
        const float d2 = dx * dx + dy * dy;
        const float limite = p.rayon + RAYON_CLIC_PX;
        // Comparing squared distances skips the square root for points that are out of reach.
        if (d2 > limite * limite)
            continue;
        const float d = std::sqrt(d2);
        const float bord = std::max(0.0f, d - p.rayon);
        // On an exact tie in both keys, the earlier point in list order wins: Sun, Moon, planets,
        // satellites, then stars.
        if (!meilleur || bord < cleBord || (bord == cleBord && d < cleCentre)) {
            meilleur = &p;
            cleBord = bord;
            cleCentre = d;
        }
    }
    return meilleur ? meilleur->objet : ObjetCiel{};
}

void StarsWidget::choisit(const ObjetCiel &o)
{
    // Clearing the selection stops following and hides the panel. Choosing an object keeps the
    // follow state and re-centres when following is on.
    selection = o;
    auto *suivi = panneau->findChild<QCheckBox *>(QStringLiteral("checkBox_suivre"));
    if (!o.existe()) {
        suivre = false;
        if (suivi)
            suivi->setChecked(false);
        panneau->hide();
    } else {
        majPanneau();
        if (suivre)
            suitSelection();
    }
    // The view is repainted so the selection ring moves or disappears.
    update();
}

QString StarsWidget::texteFiche() const
{
    if (!selection.existe())
        return QString();
    const LieuObservateur lieu{obsFrame, earthRot, obsLocal, obsPos};
    QList<LigneFiche> lignes = ficheObjet(selection, sources(), lieu);
    // An empty list means the object cannot be described. majPanneau takes the resulting empty
    // text to mean the object has gone.
    if (lignes.isEmpty())
        return QString();
    if (evenementsDuJour)
        lignes += evenementsDuJour(selection, sim ? sim->tAffiche : 0.0);
    // plain lines: laid out again at every tick, as the place changes
    QString t = lignes.first().valeur;
    for (int i = 1; i < lignes.size(); ++i)
        t += QStringLiteral("\n%1 : %2").arg(lignes[i].libelle, lignes[i].valeur);
    return t;
}

void StarsWidget::majPanneau()
{
    if (!selection.existe())
        return;
    const QString t = texteFiche();
    if (t.isEmpty()) {
        // the object is gone (a satellite taken off the list)
        choisit(ObjetCiel{});
        return;
    }
    auto *fiche = panneau->findChild<QLabel *>(QStringLiteral("ficheSelection"));
    // The label is set and the panel resized to fit only when the text changed. This avoids a
    // resize at every tick when the text stays the same.
    if (fiche->text() != t) {
        fiche->setText(t);
        panneau->adjustSize();
    }
    // under the simulated date, which holds the same corner
    const int haut = MARGE_PANNEAU_PX + (drawDate && sim ? fontMetrics().height() + 6 : 0);
    // The panel sits 6 px from the right edge. The offset is clamped to 0 when the panel is wider
    // than the window.
    panneau->move(std::max(0, width() - panneau->width() - MARGE_PANNEAU_PX), haut);
    panneau->show();
    panneau->raise();
}

void StarsWidget::suitSelection()
{
    if (!suivre || !selection.existe())
        return;
    Vec3 v;
    Projecteur::Nature nature;
    // An object that cannot be placed leaves the view as it is.
    if (!placeObjet(selection, sources(), &v, &nature))
        return;
    const Projecteur proj = projecteur(width(), height());
    const Visee cible = centreSur(visee(), proj.versLocal(v, nature));
    // The view is applied only when it moved, so an object that stays put does not emit
    // viseeModifiee at every scene update.
    if (cible.azi != aziVisee || cible.sit != sitVisee || cible.decalageY != decalageY)
        appliqueVisee(cible);
}

bool StarsWidget::centreSurNom(const QString &nom, QString *message)
{
    // The message is cleared first, so an empty message means a plain success.
    message->clear();
    const ObjetCiel o = chercheObjet(nom, sources());
    Vec3 v;
    Projecteur::Nature nature;
    // An unknown name and an object that cannot be placed give the same message.
    if (!o.existe() || !placeObjet(o, sources(), &v, &nature)) {
        *message = QStringLiteral("Aucun objet nommé « %1 ».").arg(nom.trimmed());
        return false;
    }
    choisit(o);
    // The local direction is taken with the projection as it is before the turn. Its z is then
    // read as the sine of the elevation.
    const Vec3 q = projecteur(width(), height()).versLocal(v, nature);
    appliqueVisee(centreSur(visee(), q));
    // The clamp keeps rounding just past ±1 out of asin. Example: z = −0.1 gives −5.7°.
    const double hauteur = std::asin(std::clamp(q.z, -1.0, 1.0));
    // An object below the horizon is still selected and centred. The warning keeps the dialog
    // open, because the dialog closes only when the message is empty.
    if (hauteur < 0.0)
        *message = QStringLiteral("« %1 » est sous l'horizon (hauteur %2°).")
                       .arg(nomObjet(o, sources()))
                       .arg(QString::number(rad2deg(hauteur), 'f', 1));
    return true;
}

void StarsWidget::rechercheSlot()
{
    // The dialog is built once, as a child of the view. Fermer only hides it, so the pointers
    // captured by the search lambda stay valid.
    if (!dialogueRecherche) {
        auto *d = new QDialog(this);
        d->setObjectName(QStringLiteral("dialogueRecherche"));
        d->setWindowTitle(QStringLiteral("Rechercher"));
        auto *texte = new QLineEdit(d);
        texte->setObjectName(QStringLiteral("texteRecherche"));
        texte->setPlaceholderText(QStringLiteral("Étoile, planète, Soleil, Lune, satellite ou numéro"));
        texte->setMinimumWidth(280);
        auto *message = new QLabel(d);
        message->setObjectName(QStringLiteral("messageRecherche"));
        message->setWordWrap(true);
        auto *chercher = new QPushButton(QStringLiteral("Chercher"), d);
        chercher->setObjectName(QStringLiteral("boutonChercher"));
        chercher->setDefault(true);
        auto *fermer = new QPushButton(QStringLiteral("Fermer"), d);
        auto *boutons = new QHBoxLayout;
        boutons->addStretch();
        boutons->addWidget(chercher);
        boutons->addWidget(fermer);
        auto *pile = new QVBoxLayout(d);
        pile->addWidget(texte);
        pile->addWidget(message);
        pile->addLayout(boutons);
        connect(fermer, &QPushButton::clicked, d, &QDialog::hide);
        connect(chercher, &QPushButton::clicked, this, [this, texte, message, d] {
            QString dit;
            const bool trouve = centreSurNom(texte->text(), &dit);
            message->setText(dit);
            if (trouve && dit.isEmpty())
                d->hide();
        });
        dialogueRecherche = d;
    }
    auto *texte = dialogueRecherche->findChild<QLineEdit *>(QStringLiteral("texteRecherche"));
    // the names known now (satellites come and go)
    auto *completion = new QCompleter(nomsCherchables(sources()), texte);
    completion->setCaseSensitivity(Qt::CaseInsensitive);
    // Matching is case-insensitive and anywhere in the name: "ega" finds "Vega".
    completion->setFilterMode(Qt::MatchContains);
    // a name taken from the list is searched at once
    auto *chercher = dialogueRecherche->findChild<QPushButton *>(QStringLiteral("boutonChercher"));
    // The connection is queued, so the click runs only after the completer has finished handling
    // the choice.
    connect(completion, QOverload<const QString &>::of(&QCompleter::activated), chercher, &QPushButton::click,
            Qt::QueuedConnection);
    // The previous completer is deleted before the new one is set, so repeated openings leave a
    // single completer.
    delete texte->completer();
    texte->setCompleter(completion);
    dialogueRecherche->findChild<QLabel *>(QStringLiteral("messageRecherche"))->clear();
    // The last search is selected, so typing replaces it.
    texte->selectAll();
    dialogueRecherche->show();
    dialogueRecherche->raise();
    dialogueRecherche->activateWindow();
    texte->setFocus();
}

// ---------------------------------------------------------------- painting

void StarsWidget::paintSatellites(QPainter &p, const Projecteur &proj, const QPen &mainPen, const QPen &penNom)
{
    // The list is cleared before the simulation check, so no satellite points from an earlier
    // paint remain.
    pointsSatellites.clear();
    if (!sim)
        return;
    Vec3 soleil;
    // This builds the Sun's position vector, sunDir × sunDist, for the Earth-shadow test.
    v3_scale(&soleil, sunDist, &sunDir);
    struct Vu {
        QPoint point;
        bool eclaire;
        int indice;
    };
    std::vector<Vu> vus;
    const QList<SatGeo *> &liste = sim->satellites;
    for (int i = 0; i < liste.size(); ++i) {
        const SatGeo *sat = liste[i];
        const PointVue q = proj.projectDirection(sat->position, Projecteur::Proche);
        if (!q.visible)
            continue;
        // The list index is kept so that names, the current satellite and the recorded points can
        // all refer back to the satellite.
        vus.push_back(Vu{QPoint(q.X, q.Y), !dansOmbreTerre(sat->position, soleil, TERRE_RAYON_EQ_M), i});
    }
    // sunlit dots in ink, those in the shadow in a colour between ink and sky
    std::vector<QPoint> eclaires, ombres;
    for (const Vu &v : vus)
        (v.eclaire ? eclaires : ombres).push_back(v.point);
    QPen penEclaire(mainPen);
    penEclaire.setWidthF(LARGEUR_SAT_ECLAIRE);
    QPen penOmbre(mainPen);
    penOmbre.setWidthF(LARGEUR_SAT_OMBRE);
    penOmbre.setColor(melange(inkColor, skyColor, PART_ENCRE_OMBRE));
    // Shadowed dots are drawn first, so sunlit dots lie on top where they overlap.
    p.setPen(penOmbre);
    if (!ombres.empty())
        p.drawPoints(ombres.data(), int(ombres.size()));
    p.setPen(penEclaire);
    if (!eclaires.empty())
        p.drawPoints(eclaires.data(), int(eclaires.size()));

    if (drawSatName) {
        // With 51 satellites in view, only the current satellite and the selected one are named.
        const bool tous = int(vus.size()) <= SATELLITES_NOMMES_MAX;
        p.setPen(penNom);
        for (const Vu &v : vus) {
            const SatGeo *sat = liste[v.indice];
            if (tous || v.indice == sim->satCourant || selection.satellite == sat)
                p.drawText(v.point.x(), v.point.y() - DECALAGE_NOM_PX, QString::fromUtf8(sat->nom));
        }
    }
    // mainPen is restored for the passes that follow.
    p.setPen(mainPen);
    // Each point's radius is half its dot width: 1.5 px when sunlit, 1 px in shadow. dessines
    // merges these points later.
    for (const Vu &v : vus)
        pointsSatellites.push_back(PointDessine{float(v.point.x()), float(v.point.y()),
                                                float(0.5 * (v.eclaire ? LARGEUR_SAT_ECLAIRE : LARGEUR_SAT_OMBRE)),
                                                ObjetCiel{GenreObjet::Satellite, 0, liste[v.indice]}});
}

const std::vector<StarsWidget::PointDessine> &StarsWidget::dessines() const
{
    // The list is built at most once per paint, from projDessin. It stays cached until
    // apresPeinture marks it out of date.
    if (pointsAJour)
        return pointsDessines;
    pointsAJour = true;
    pointsDessines.clear();
    const Projecteur &proj = projDessin;
    const double s = proj.echelle.s;
    // Until a paint has stored a positive scale, nothing is listed. The negated test also rejects
    // NaN.
    if (!(s > 0.0))
        return pointsDessines;
    // what paintSky drew, in the same order of tests
    const PointVue soleil = proj.projectDirection(sunDir, Projecteur::Lointain);
    const double zSoleil = proj.sinusHauteur(sunDir, Projecteur::Lointain);
    if (soleil.visible)
        pointsDessines.push_back(PointDessine{float(soleil.X), float(soleil.Y),
                                              float(rayonDisque(kmulSL, RAYON_SOLEIL_M, sunDist, s)),
                                              ObjetCiel{GenreObjet::Soleil, 0, nullptr}});
    if (sim && sim->drawLune) {
        const PointVue m = proj.projectDirection(moonPos, Projecteur::Proche);
        if (m.visible)
            pointsDessines.push_back(PointDessine{float(m.X), float(m.Y),
                                                  float(rayonDisque(kmulSL, RAYON_LUNE_M, moonDist, s)),
                                                  ObjetCiel{GenreObjet::Lune, 0, nullptr}});
    }
    if (drawPlanetes) {
        for (int k = 0; k < NB_PLANETES; ++k) {
            if (k == PLANETE_TERRE)
                continue;
            Vec3 u;
            v3_unit(&u, &planetGeo[k]);
            const PointVue q = proj.projectDirection(u, Projecteur::Lointain);
            if (q.visible)
                pointsDessines.push_back(PointDessine{float(q.X), float(q.Y), float(0.5 * largeurEtoile(planetMag[k])),
                                                      ObjetCiel{GenreObjet::Planete, k, nullptr}});
        }
    }
    // With clarte 2 and the Sun above the horizon, satellites and stars count as undrawn, so only
    // the Sun, the Moon and the planets can be clicked.
    if ((clarte != 2 || zSoleil < 0.0)) {
        if (sim && sim->drawSatellites)
            pointsDessines.insert(pointsDessines.end(), pointsSatellites.begin(), pointsSatellites.end());
        if (stars) {
            // A selConst outside 1..nbConstellations, or a missing table, turns the filter off and
            // lists every star.
            const bool filtre = selConst > 0 && selConst <= nbConstellations && constellations;
            const char *abbr = filtre ? constellations[selConst - 1].abbr : nullptr;
            for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
                // Only points that this paint actually projected are read. Points left over from
                // earlier paints have projete false.
                const PointEtoile &pe = pointsEtoiles[std::size_t(hr)];
                if (!pe.projete || !pe.point.visible)
                    continue;
                const Etoile &e = stars[hr];
                // the figure pass also projects stars the star pass left out
                if (!e.valid || e.vmag > magmin || (filtre && std::strcmp(e.constel, abbr) != 0))
                    continue;
                pointsDessines.push_back(PointDessine{float(pe.point.X), float(pe.point.Y),
                                                      float(0.5 * largeurEtoile(e.vmag)),
                                                      ObjetCiel{GenreObjet::Etoile, hr, nullptr}});
            }
        }
    }

    return pointsDessines;
}

void StarsWidget::apresPeinture(QPainter &p, const Projecteur &proj)
{
    // The projection is saved and the list is only marked out of date. It is built again only when
    // the ring below, a click or another caller needs it.
    projDessin = proj;
    pointsAJour = false;
    // the selection's ring
    if (!selection.existe())
        return;
    Vec3 v;
    Projecteur::Nature nature;
    if (!placeObjet(selection, sources(), &v, &nature))
        return;
    const PointVue q = proj.projectDirection(v, nature);
    if (!q.visible)
        return;
    // The ring is at least 9 px, or the disc radius rounded up plus 5 px. A Moon disc of radius
    // 30.2 px gets a ring of 36 px.
    int rayon = RAYON_MARQUE_MIN_PX;
    for (const PointDessine &d : dessines())
        if (d.objet == selection)
            rayon = std::max(rayon, int(std::ceil(d.rayon)) + MARGE_MARQUE_PX);
    QPen pen(COULEUR_MARQUE);
    pen.setWidth(2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(q.X, q.Y), rayon, rayon);
}
