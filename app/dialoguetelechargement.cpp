/*
 * Downloads the checked groups of element sets from a service address, one group at a time, then
 * loads the received copies into the simulation's listeTLE. telechargeSlot fills the queue aFaire
 * and calls suivant, which starts the first queued group; each Telechargeur::fini reaches
 * groupeFini, which moves that group's result into resultats and calls suivant again. When the
 * queue is empty or a cancel was asked, termineTout restores the controls, reports every group
 * and, unless cancelled, merges the copies. aFaire being non-empty is what marks a download in
 * progress for every slot.
 */
#include "app/dialoguetelechargement.h"

#include "sat/omm.h"
#include "sat/twole.h"
#include "sim/simulation.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar counts this many steps per group, so its maximum is this times the number of groups
// being fetched.
constexpr int PAS_PAR_GROUPE = 1000;  // progress bar steps of one group
constexpr int LARGEUR_MIN = 560;      // pixels: the default address shows whole

// A box whose text shows as written: an answer of a server never turns into markup.
void montre(QWidget *parent, QMessageBox::Icon icone, const QString &titre, const QString &texte)
{
    // Plain text is set on the box before exec, so a server's answer cannot be read as markup.
    QMessageBox boite(icone, titre, texte, QMessageBox::Ok, parent);
    boite.setTextFormat(Qt::PlainText);
    boite.exec();
}

} // namespace

DialogueTelechargement::DialogueTelechargement(Simulation &simulation, QWidget *parent)
    : QDialog(parent), sim(simulation), telechargeur(new Telechargeur(repertoireCacheParDefaut(), this))
{
    setWindowTitle(QStringLiteral("Mettre à jour depuis Internet"));
    setMinimumWidth(LARGEUR_MIN);
    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(new QLabel(QStringLiteral("Groupes de jeux d'éléments à télécharger (date de la copie) :"), this));
    listeGroupes = new QListWidget(this);
    listeGroupes->setObjectName(QStringLiteral("listWidget_groupes"));
    // The group's identifier sits in Qt::UserRole, so rafraichitGroupes can rewrite the visible
    // text while the identifier stays readable.
    for (const QString &g : groupesProposes()) {
        auto *ligne = new QListWidgetItem(listeGroupes);
        ligne->setData(Qt::UserRole, g);
        ligne->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        ligne->setCheckState(Qt::Unchecked);
    }
    colonne->addWidget(listeGroupes);
    // No arg is applied here, so the label shows the %1 placeholder literally, as the user should
    // type it in the address.
    colonne->addWidget(new QLabel(QStringLiteral("Adresse du service (%1 à la place du groupe) :"), this));
    ligneSource = new QLineEdit(sourceReglee(), this);
    ligneSource->setObjectName(QStringLiteral("lineEdit_source"));
    colonne->addWidget(ligneSource);
    barre = new QProgressBar(this);
    barre->setObjectName(QStringLiteral("progressBar_telechargement"));
    // This range only holds until the first download; telechargeSlot resets it to the number of
    // groups checked.
    barre->setRange(0, PAS_PAR_GROUPE);
    barre->setValue(0);
    colonne->addWidget(barre);
    etat = new QLabel(this);
    etat->setObjectName(QStringLiteral("label_etat"));
    etat->setWordWrap(true);
    colonne->addWidget(etat);
    auto *boutons = new QHBoxLayout;
    boutonTelecharger = new QPushButton(QStringLiteral("Télécharger"), this);
    boutonTelecharger->setObjectName(QStringLiteral("pushButton_telecharger"));
    boutonAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    boutonAnnuler->setObjectName(QStringLiteral("pushButton_annuler"));
    boutonAnnuler->setEnabled(false);
    boutonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    boutonFermer->setObjectName(QStringLiteral("pushButton_fermer"));
    for (QPushButton *b : {boutonTelecharger, boutonAnnuler, boutonFermer}) {
        b->setAutoDefault(false);
        boutons->addWidget(b);
    }
    colonne->addLayout(boutons);

    connect(boutonTelecharger, &QPushButton::clicked, this, &DialogueTelechargement::telechargeSlot);
    connect(boutonAnnuler, &QPushButton::clicked, this, &DialogueTelechargement::annuleSlot);
    connect(boutonFermer, &QPushButton::clicked, this, &DialogueTelechargement::reject);
    // groupeFini drives the queue: each finished group starts the next one.
    connect(telechargeur, &Telechargeur::fini, this, &DialogueTelechargement::groupeFini);
    connect(telechargeur, &Telechargeur::progression, this, &DialogueTelechargement::progresse);
    rafraichitGroupes();
}

void DialogueTelechargement::rafraichitGroupes()
{
    for (int i = 0; i < listeGroupes->count(); ++i) {
        QListWidgetItem *ligne = listeGroupes->item(i);
        const QString g = ligne->data(Qt::UserRole).toString();
        const EtatGroupe e = telechargeur->cache.etat(g);
        // The text shows the date of the cached copy, or that there is none; it is rewritten after
        // each download.
        ligne->setText(e.aCopie ? QStringLiteral("%1 — copie du %2")
                                      .arg(g, e.recue.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm 'UTC'")))
                                : QStringLiteral("%1 — aucune copie").arg(g));
    }
}

// The checked groups, one after the other; the address is kept in the settings once taken.
void DialogueTelechargement::telechargeSlot()
{
    // A second click while a group is still loading, or while groups are still queued, is ignored.
    if (telechargeur->occupe() || !aFaire.isEmpty())
        return;
    const QString source = ligneSource->text().trimmed();
    QString raison;
    if (!sourceValide(source, &raison)) {
        // The reason is capitalised and ends with a full stop, so it reads as a sentence.
        montre(this, QMessageBox::Warning, QStringLiteral("MISE À JOUR TLE"),
               raison.left(1).toUpper() + raison.mid(1) + QLatin1Char('.'));
        return;
    }
    QStringList groupes;
    for (int i = 0; i < listeGroupes->count(); ++i)
        if (listeGroupes->item(i)->checkState() == Qt::Checked)
            groupes << listeGroupes->item(i)->data(Qt::UserRole).toString();
    if (groupes.isEmpty()) {
        montre(this, QMessageBox::Warning, QStringLiteral("MISE À JOUR TLE"),
               QStringLiteral("Cochez au moins un groupe dans la liste."));
        return;
    }
    // The address is saved only once it is valid and at least one group is checked.
    regleSource(source);
    telechargeur->source = source;
    aFaire = groupes;
    nbGroupes = groupes.size();
    resultats.clear();
    annule = false;
    barre->setRange(0, PAS_PAR_GROUPE * nbGroupes);
    barre->setValue(0);
    boutonTelecharger->setEnabled(false);
    listeGroupes->setEnabled(false);
    ligneSource->setEnabled(false);
    boutonAnnuler->setEnabled(true);
    suivant();
}

void DialogueTelechargement::suivant()
{
    if (aFaire.isEmpty() || annule) {
        termineTout();
        return;
    }
    const QString g = aFaire.first();
    // The position is the count of finished groups plus one: with 2 results out of 5 groups, it
    // reads "3 sur 5".
    etat->setText(QStringLiteral("Téléchargement de « %1 » (%2 sur %3)…").arg(g, QString::number(resultats.size() + 1), QString::number(nbGroupes)));
    telechargeur->lance(g);
}

void DialogueTelechargement::progresse(qint64 recus, qint64 total)
{
    const int fait = resultats.size() * PAS_PAR_GROUPE;
    // The finished groups fill whole blocks, and the current group adds its share of received
    // bytes. For example, 2 groups done and 500 of 2000 bytes received give 2000 + 250 = 2250. An
    // unknown total (0 or less) adds nothing, and the min caps the share at one block.
    barre->setValue(fait + (total > 0 ? int(std::min<qint64>(PAS_PAR_GROUPE, recus * PAS_PAR_GROUPE / total)) : 0));
}

void DialogueTelechargement::groupeFini(const ResultatGroupe &r)
{
    // A result arriving when nothing is queued is dropped, so a late signal cannot add a second
    // entry for a group.
    if (aFaire.isEmpty())
        return;
    aFaire.removeFirst();
    resultats << r;
    barre->setValue(resultats.size() * PAS_PAR_GROUPE);
    // Once set, the cancel flag stays set, whether it came from the user or from the downloader's
    // own result.
    annule = annule || r.annule;
    suivant();
}

void DialogueTelechargement::annuleSlot()
{
    // Cancel only acts during a download. The running group still ends through fini, and then
    // suivant finishes the whole download.
    if (aFaire.isEmpty())
        return;
    annule = true;
    telechargeur->annule();
}

void DialogueTelechargement::reject()
{
    // Closing the dialog first cancels any download in progress, so no group keeps loading behind
    // a hidden window.
    annuleSlot();
    QDialog::reject();
}

// The copies there afterwards are read as files are, their sets joining listeTLE (one per
// catalogue number, the most recent epoch kept); after Cancel nothing is loaded.
void DialogueTelechargement::termineTout()
{
    aFaire.clear();
    boutonTelecharger->setEnabled(true);
    listeGroupes->setEnabled(true);
    ligneSource->setEnabled(true);
    boutonAnnuler->setEnabled(false);
    // A cancelled download empties the bar; a finished one fills it, even when some groups failed.
    barre->setValue(annule ? 0 : barre->maximum());
    rafraichitGroupes();

    QStringList lignes;
    bool manque = false;
    for (const ResultatGroupe &r : resultats) {
        lignes << r.message();
        // A failed or refused group turns the final box into a warning.
        manque = manque || r.issue == ResultatGroupe::Echec || r.issue == ResultatGroupe::Refusee;
    }
    // After a cancel, nothing is read: the copies already received stay in the cache only.
    if (annule) {
        etat->setText(QStringLiteral("Téléchargement annulé."));
        lignes << QString() << QStringLiteral("Téléchargement annulé : aucun jeu chargé ; les copies reçues "
                                              "restent pour la prochaine fois.");
        montre(this, QMessageBox::Warning, QStringLiteral("MISE À JOUR TLE"), lignes.join(QLatin1Char('\n')));
        return;
    }
    BilanFusion total;
    for (const ResultatGroupe &r : resultats) {
        if (!r.aCopie())
            continue;
        QList<TwoLE *> lus;
        // A copy that cannot be read, or holds no valid set, adds nothing here; its own line in
        // the report still says how its download went.
        if (lireFichierElements(QFile::encodeName(r.copie).constData(), lus) <= 0)
            continue;
        const BilanFusion f = fusionneJeux(sim.listeTLE, lus);
        total.ajoutes += f.ajoutes;
        total.remplaces += f.remplaces;
        total.ecartes += f.ecartes;
    }
    // The signal is sent even when no set was added, so a connected list always reloads.
    emit jeuxCharges();
    lignes << QString() << QStringLiteral("%1 TLE ajoutées, soit %2 tle en tout.").arg(total.ajoutes).arg(sim.listeTLE.size());
    if (total.remplaces > 0)
        lignes << QStringLiteral("%1 TLE déjà listée(s) remplacée(s) par celle(s) des copies, de même numéro de "
                                 "catalogue et d'époque égale ou plus récente.")
                      .arg(total.remplaces);
    if (total.ecartes > 0)
        lignes << QStringLiteral("%1 TLE des copies écartée(s) : d'époque plus ancienne que celle(s) de même "
                                 "numéro de catalogue déjà listée(s).")
                      .arg(total.ecartes);
    etat->setText(QStringLiteral("Terminé."));
    montre(this, manque ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("MISE À JOUR TLE"),
           lignes.join(QLatin1Char('\n')));
}
