// Models of the Sun and the planets: the VSOP87 model against an independent ephemeris (the
// swetest program of the Swiss Ephemeris with its JPL-based files, run as an external
// program or its places typed in), its apparent places, its interpolation, and the switch
// between the two models.
#include <QtTest>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/ephemerides.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

const QString DOSSIER_EPHEMERIDES = QStringLiteral("/usr/share/libswe/ephe");
// The reference instants: every 36.52 days from 1900 January 0.5 (TT) to 2099 December 23.
constexpr double JJ_DEBUT = 2415020.0;
constexpr double PAS_J = 36.52;
constexpr int NB_INSTANTS = 2001;
constexpr int NB_CORPS = 8;  // the Sun, then the planets other than the Earth
const char *const NOMS_CORPS[NB_CORPS] = {"Soleil",  "Mercure", "Venus",  "Mars",
                                          "Jupiter", "Saturne", "Uranus", "Neptune"};
// swetest's body of each row above, and the planet of this program (-1: the Sun).
const char *const CORPS_SWETEST = "02345678";
constexpr int PLANETE_DU_CORPS[NB_CORPS] = {-1, 0, 1, 3, 4, 5, 6, 7};

// Error bounds of the mean elements of date over 1900-2100 (arcseconds, longitude and
// latitude): what these unperturbed orbits are known to miss (Venus up to 1.7' near its
// inferior conjunctions, where the Earth's error is seen from 0.27 AU).
constexpr double BORNE_ELEMENTS_MOYENS[NB_CORPS] = {37, 60, 120, 390, 1380, 3000, 3780, 2700};
// Bounds of the VSOP87 model (arcseconds): 2", except Neptune, whose series alone are 2.1"
// from the JPL ephemeris around 2075 (see heliocentriqueDeDate).
constexpr double BORNE_VSOP87[NB_CORPS] = {2, 2, 2, 2, 2, 2, 2, 2.5};

struct Place {
    double lon, lat;  // ecliptic of date, degrees
};

// Bounds of the VSOP87 places against the tables below (arcseconds): 2", Neptune 3" (its
// series alone are 2.1" from the JPL ephemeris around 2075).
constexpr double TOL_APPARENT_ARCSEC[NB_CORPS] = {2, 2, 2, 2, 2, 2, 2, 3};

// Places in right ascension and declination, degrees, of the Sun, Mercury, Venus, Mars,
// Jupiter, Saturn, Uranus and Neptune at one instant (Julian day, TT).
struct PlacesDate {
    double jjTT;
    struct {
        double raDeg, decDeg;
    } corps[NB_CORPS];
};

// Apparent places, true equator and equinox of date, from swetest 2.10.03 with its JPL-based
// files (light time, annual aberration, nutation; not the light deflection by the Sun, which
// neither the stars nor the planets get here), made for each Julian day jd of the table by
//   swetest -bj$jd -p02345678 -fad -g, -head -nodefl -edir/usr/share/libswe/ephe
// (1903 May 5 18h, 1924 Aug 3, 1950 Apr 29, 1980 Jun 10 6h, 2000 Jan 1 12h, 2025 May 5,
// 2045 Aug 7 19h12, 2075 Jan 29 (Neptune's series at their worst), 2099 Oct 24).
const PlacesDate PLACES_APPARENTES[] = {
    {2416240.25, {
      {41.5938641, 16.0637418}, {62.0833623, 23.5242306}, {79.7777078, 24.9171920},
      {178.3956076, 2.4986369}, {347.8803878, -6.2951272}, {311.7102719, -18.4207124},
      {264.6974711, -23.4940447}, {91.8132970, 22.3765168}}},
    {2424000.5, {
      {132.8114054, 17.6495127}, {156.7214375, 9.9063844}, {93.3080695, 17.7369149},
      {338.9988036, -15.7605444}, {248.5248508, -21.4702286}, {205.5588316, -8.0183550},
      {352.0272095, -4.3127491}, {142.2418069, 15.1598013}}},
    {2433400.5, {
      {35.7442374, 14.2182549}, {53.5524836, 22.0105807}, {353.5872721, -3.6551667},
      {173.5890728, 4.9817066}, {334.6265527, -11.4067672}, {164.9973141, 8.7585750},
      {92.1976006, 23.6980134}, {194.8135539, -4.5319164}}},
    {2444400.75, {
      {78.5804367, 23.0242563}, {104.7476815, 24.4025502}, {87.1880420, 23.4409408},
      {165.8753703, 7.1020045}, {155.4687332, 11.4111144}, {172.1485463, 5.8220834},
      {230.1501046, -18.1218842}, {260.6864647, -21.7501149}}},
    {2451545.0, {
      {281.2775697, -23.0324889}, {272.0733871, -24.4188452}, {239.8918526, -18.4487198},
      {330.5162611, -13.1826899}, {23.8678300, 8.5942466}, {38.7654294, 12.6147654},
      {317.4747893, -17.0203384}, {305.4328112, -19.2132473}}},
    {2460800.5, {
      {42.2958507, 16.2647469}, {20.6685917, 5.7023303}, {2.1654696, 1.4558069},
      {130.3792708, 20.2616683}, {81.5012702, 22.9785591}, {359.1919744, -2.5440320},
      {54.2925762, 19.1728826}, {1.6249901, -0.6897742}}},
    {2468200.3, {
      {138.1463950, 16.1313762}, {121.2796303, 17.2046994}, {172.8232745, 4.1796181},
      {111.7791793, 22.7688189}, {342.1410965, -8.9789767}, {243.5528951, -19.4071633},
      {148.9687654, 13.3415161}, {45.1267452, 15.2393266}}},
    {2478966.5, {
      {311.6154167, -17.9505360}, {289.7177738, -19.3821850}, {265.6901606, -21.1690868},
      {320.5719074, -16.5296493}, {164.9951482, 7.7856400}, {254.8399594, -21.0852126},
      {283.5857555, -23.1760451}, {111.7837046, 21.2367103}}},
    {2488000.5, {
      {208.7740603, -11.7823544}, {211.3098291, -14.2604591}, {233.1066539, -19.4884614},
      {22.5950792, 7.0379897}, {189.2304345, -2.7731418}, {198.3385330, -5.3454924},
      {17.9921555, 6.9075786}, {167.9164721, 6.1808876}}},
};

// Astrometric places, mean equator and equinox of date (light time only), made for the
// Julian day jd of the table by
//   swetest -bj$jd -p02345678 -fad -g, -head -noaberr -nodefl -nonut -edir/usr/share/libswe/ephe
// At J2000.0, an instant of every grid of the caches (reperes.h, instantGrille): whatever the
// precision, the places computed there are those of the instant itself.
const PlacesDate PLACES_ASTROMETRIQUES[] = {
    {2451545.0, {
      {281.2881658, -23.0333091}, {272.0839484, -24.4203234}, {239.9002626, -18.4516499},
      {330.5240523, -13.1807108}, {23.8698125, 8.5958786}, {38.7660314, 12.6162749},
      {317.4837843, -17.0188508}, {305.4426242, -19.2124386}}},
};

// Angle between a direction of the equatorial frame and the place (ra, dec), arcseconds.
double separationArcsec(const Vec3 &v, double raDeg, double decDeg)
{
    const double ra = raDeg * DEG_EN_RAD;
    const double dec = decDeg * DEG_EN_RAD;
    const Vec3 ref{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    Vec3 u, x;
    v3_unit(&u, &v);
    return std::atan2(v3_norm(v3_cross(&x, &u, &ref)), v3_dot(&u, &ref)) / ARCSEC_EN_RAD;
}

// Right ascension (degrees, 0 to 360) and declination (degrees) of a direction, for messages.
QString radec(const Vec3 &v)
{
    Vec3 u;
    v3_unit(&u, &v);
    return QStringLiteral("%1 %2")
        .arg(angle_mod(std::atan2(u.y, u.x) * RAD_EN_DEG, 360.0), 0, 'f', 7)
        .arg(std::asin(u.z) * RAD_EN_DEG, 0, 'f', 7);
}

// Runs swetest for every reference instant and body; options choose the kind of place.
// Fails the test when swetest or its files are missing (it would fall back to a cruder
// ephemeris) or when its output is not the expected table.
bool ephemerideReference(const QStringList &options, QVector<Place> *places)
{
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("swetest"));
    if (programme.isEmpty()) {
        qWarning("swetest introuvable : lancer scripts/installe-dependances.sh");
        return false;
    }
    QStringList args{QStringLiteral("-bj%1").arg(JJ_DEBUT, 0, 'f', 1),
                     QStringLiteral("-n%1").arg(NB_INSTANTS),
                     QStringLiteral("-s%1").arg(PAS_J),
                     QStringLiteral("-p") + QLatin1String(CORPS_SWETEST),
                     QStringLiteral("-fJlb"), QStringLiteral("-g,"), QStringLiteral("-head"),
                     QStringLiteral("-edir") + DOSSIER_EPHEMERIDES};
    args += options;
    QProcess p;
    p.start(programme, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("swetest a échoué");
        return false;
    }
    const QString sortie = QString::fromLatin1(p.readAllStandardOutput());
    if (sortie.contains(QLatin1String("warning"), Qt::CaseInsensitive)
        || sortie.contains(QLatin1String("Moshier"))) {
        qWarning("swetest sans ses fichiers : %s", qPrintable(sortie.left(300)));
        return false;
    }
    const QStringList lignes = sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lignes.size() != NB_INSTANTS * NB_CORPS) {
        qWarning("swetest : %d lignes au lieu de %d", int(lignes.size()), NB_INSTANTS * NB_CORPS);
        return false;
    }
    places->resize(lignes.size());
    for (int n = 0; n < lignes.size(); ++n) {
        const QStringList champs = lignes[n].split(QLatin1Char(','));
        bool ok[3] = {false, false, false};
        const double jj = champs.value(0).toDouble(&ok[0]);
        const double lon = champs.value(1).toDouble(&ok[1]);
        const double lat = champs.value(2).toDouble(&ok[2]);
        if (champs.size() != 3 || !ok[0] || !ok[1] || !ok[2]
            || std::fabs(jj - (JJ_DEBUT + (n / NB_CORPS) * PAS_J)) > 1e-6) {
            qWarning("swetest : ligne illisible : %s", qPrintable(lignes[n]));
            return false;
        }
        (*places)[n] = Place{lon, lat};
    }
    return true;
}

// Mean obliquity of date, IAU 1976 (Lieske et al. 1977), radians; T in Julian centuries.
double obliquite(double T)
{
    return (23.439291111 + T * (-0.013004166667 + T * (-1.63889e-7 + T * 5.03611e-7))) * DEG_EN_RAD;
}

// Ecliptic longitude and latitude of date (degrees) of a direction in the equatorial frame
// of date.
Place placeEcliptique(const Vec3 &v, double T)
{
    const double e = obliquite(T);
    const double x = v.x;
    const double y = v.y * std::cos(e) + v.z * std::sin(e);
    const double z = v.z * std::cos(e) - v.y * std::sin(e);
    return Place{std::atan2(y, x) * RAD_EN_DEG, std::atan2(z, std::hypot(x, y)) * RAD_EN_DEG};
}

// Difference of two angles in degrees, reduced to (-180, 180], in arcseconds.
double ecartArcsec(double a, double b)
{
    return angle_mod_sym(a - b, 360.0) * 3600.0;
}

// Start-up state of the Sun, the planets and the obliquity.
void etatInitial()
{
    setModeleEphemerides(ModeleEphemerides::ElementsMoyens);
    sunT = JAMAIS_CALCULE;
    sunDist = UA_M;
    planetsT = JAMAIS_CALCULE;
    for (double &t : planetT)
        t = JAMAIS_CALCULE;
    epsT = JAMAIS_CALCULE;
}

// Places of the Sun and of the planets computed by this program at d TT days (precision 0:
// at d itself), in the order of the bodies above.
void placesCalculees(double d, Place places[NB_CORPS])
{
    computeSun(d, 0.0);
    computePlanets(d, 0.0);
    const double T = d / JOURS_PAR_SIECLE_JULIEN;
    for (int c = 0; c < NB_CORPS; ++c) {
        const int k = PLANETE_DU_CORPS[c];
        places[c] = placeEcliptique(k < 0 ? sunDir : planetGeo[k], T);
    }
}

// The scene update of the main window at UT day dUT for precision p: the Sun, the Earth's
// rotation, the Moon (when drawn), the planets, the stars.
void scene(double dUT, double p, bool lune)
{
    const double dTT = dUT + jul2deltaET(dUT + JJ2000);
    computeSun(dTT, p);
    updateEarthRotation(dUT, p);
    if (lune) {
        computeMoon(dTT, p);
        updateMoonFrame();
        computeMoonOrientation(dTT, p);
    }
    computePlanets(dTT, p);
    updateStars(dTT, p);
}

// Everything a scene update leaves for the views to read.
struct EtatScene {
    double sun[8];
    Vec3 sunDir;
    double eps[3];
    Mat3 eclToEq, earthRot, nutMat, obsFrame;
    double lune[6];
    Vec3 luneV[9];
    Mat3 moonOrient;
    PlaneteHelio helio[NB_PLANETES];
    Vec3 geo[NB_PLANETES];
    double mag[NB_PLANETES];
    std::vector<Vec3> etoiles;

    bool operator==(const EtatScene &a) const
    {
        const auto memes = [](const void *x, const void *y, std::size_t n) {
            return std::memcmp(x, y, n) == 0;
        };
        return memes(sun, a.sun, sizeof sun) && memes(&sunDir, &a.sunDir, sizeof sunDir)
               && memes(eps, a.eps, sizeof eps) && memes(&eclToEq, &a.eclToEq, sizeof(Mat3))
               && memes(&earthRot, &a.earthRot, sizeof(Mat3)) && memes(&nutMat, &a.nutMat, sizeof(Mat3))
               && memes(&obsFrame, &a.obsFrame, sizeof(Mat3)) && memes(lune, a.lune, sizeof lune)
               && memes(luneV, a.luneV, sizeof luneV) && memes(&moonOrient, &a.moonOrient, sizeof(Mat3))
               && memes(helio, a.helio, sizeof helio) && memes(geo, a.geo, sizeof geo)
               && memes(mag, a.mag, sizeof mag) && etoiles.size() == a.etoiles.size()
               && memes(etoiles.data(), a.etoiles.data(), etoiles.size() * sizeof(Vec3));
    }
    // the first part that differs, for the message
    QString difference(const EtatScene &a) const
    {
        if (std::memcmp(sun, a.sun, sizeof sun) != 0 || std::memcmp(&sunDir, &a.sunDir, sizeof sunDir) != 0)
            return QStringLiteral("Soleil");
        if (std::memcmp(eps, a.eps, sizeof eps) != 0)
            return QStringLiteral("obliquité");
        if (std::memcmp(&nutMat, &a.nutMat, sizeof(Mat3)) != 0)
            return QStringLiteral("nutation");
        if (std::memcmp(&earthRot, &a.earthRot, sizeof(Mat3)) != 0
            || std::memcmp(&obsFrame, &a.obsFrame, sizeof(Mat3)) != 0)
            return QStringLiteral("rotation de la Terre");
        if (std::memcmp(lune, a.lune, sizeof lune) != 0 || std::memcmp(luneV, a.luneV, sizeof luneV) != 0
            || std::memcmp(&moonOrient, &a.moonOrient, sizeof(Mat3)) != 0)
            return QStringLiteral("Lune");
        if (std::memcmp(helio, a.helio, sizeof helio) != 0 || std::memcmp(geo, a.geo, sizeof geo) != 0
            || std::memcmp(mag, a.mag, sizeof mag) != 0)
            return QStringLiteral("planètes");
        return QStringLiteral("étoiles");
    }
};

EtatScene etatScene()
{
    EtatScene e{{sunLon, sinSunLon, cosSunLon, sunDist, sunEcc, sunPerigee, sunRa, sunDec},
                sunDir,
                {epsDeg, sinEps, cosEps},
                eclToEq, earthRot, nutMat, obsFrame,
                {moonLon, moonLat, moonDist, moonPhaseAngle, moonPhaseCos, moonLimbAngle},
                {moonEcl, moonDir, moonPos, moonBasis[0], moonBasis[1], moonBasis[2],
                 moonSkyAxes[0], moonSkyAxes[1], moonSkyAxes[2]},
                moonOrient, {}, {}, {}, {}};
    std::copy(planetHelio, planetHelio + NB_PLANETES, e.helio);
    std::copy(planetGeo, planetGeo + NB_PLANETES, e.geo);
    std::copy(planetMag, planetMag + NB_PLANETES, e.mag);
    for (int hr = 1; hr <= NB_HR_MAX; ++hr)
        if (tableEtoiles[hr].valid)
            e.etoiles.push_back(tableEtoiles[hr].uDate);
    return e;
}

// Every cache forgotten, as at start-up (the caches' keys are their instants), in the model
// given.
void oublieTout(ModeleEphemerides modele)
{
    etatInitial();
    setModeleEphemerides(modele);
    earthRotUT = JAMAIS_CALCULE;
    nutT = JAMAIS_CALCULE;
    nutMat = Mat3{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    moonT = JAMAIS_CALCULE;
    moonOrientT = JAMAIS_CALCULE;
    precT = JAMAIS_CALCULE;
    aberYears = JAMAIS_CALCULE;
    for (int hr = 1; hr <= NB_HR_MAX; ++hr)
        tableEtoiles[hr].epoch = JAMAIS_CALCULE;
}

}  // namespace

class TestEphemerides : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadStarCatalogue()); }
    void init() { etatInitial(); }
    void cleanupTestCase() { etatInitial(); }
    void placesGeocentriques_data();
    void placesGeocentriques();
    void placesApparentes_data();
    void placesApparentes();
    void placesAstrometriques_data();
    void placesAstrometriques();
    void heliocentriqueDeDate();
    void interpolation();
    void changementDeModele();
    void sceneSansHistoire_data();
    void sceneSansHistoire();
};

// Geocentric places over 1900-2100 against swetest's, kind for kind, in the mean ecliptic
// and equinox of date: the Sun is the apparent one in both models (the mean elements' Sun
// with its light time removed, the VSOP87 Sun with the stars' aberration at this precision).
// The VSOP87 planets are apparent too (light time and aberration, not the light deflection
// by the Sun), the mean elements' ones geometric. Longitude and latitude within 2" in the
// VSOP87 model, within the known errors of the mean elements otherwise. Prints the worst
// case of each body.
void TestEphemerides::placesGeocentriques_data()
{
    QTest::addColumn<int>("modele");
    QTest::newRow("VSOP87") << int(ModeleEphemerides::Vsop87);
    QTest::newRow("éléments moyens") << int(ModeleEphemerides::ElementsMoyens);
}

void TestEphemerides::placesGeocentriques()
{
    QFETCH(int, modele);
    const bool vsop87 = modele == int(ModeleEphemerides::Vsop87);
    QVector<Place> soleil, planetes;
    QVERIFY(ephemerideReference({QStringLiteral("-nonut")}, &soleil));
    if (vsop87)
        QVERIFY(ephemerideReference({QStringLiteral("-nodefl"), QStringLiteral("-nonut")},
                                    &planetes));
    else
        QVERIFY(ephemerideReference({QStringLiteral("-true"), QStringLiteral("-noaberr"),
                                     QStringLiteral("-nodefl"), QStringLiteral("-nonut")},
                                    &planetes));

    setModeleEphemerides(ModeleEphemerides(modele));
    double pire[NB_CORPS] = {};
    double jjPire[NB_CORPS] = {};
    bool latitudePire[NB_CORPS] = {};
    for (int i = 0; i < NB_INSTANTS; ++i) {
        const double jj = JJ_DEBUT + i * PAS_J;
        Place calc[NB_CORPS];
        placesCalculees(jj - JJ2000, calc);
        for (int c = 0; c < NB_CORPS; ++c) {
            const Place &ref = (c == 0 ? soleil : planetes)[i * NB_CORPS + c];
            const double el = std::fabs(ecartArcsec(calc[c].lon, ref.lon));
            const double eb = std::fabs(ecartArcsec(calc[c].lat, ref.lat));
            if (std::max(el, eb) > pire[c]) {
                pire[c] = std::max(el, eb);
                jjPire[c] = jj;
                latitudePire[c] = eb > el;
            }
        }
    }
    QStringList horsBorne;
    for (int c = 0; c < NB_CORPS; ++c) {
        const double borne = vsop87 ? BORNE_VSOP87[c] : BORNE_ELEMENTS_MOYENS[c];
        const QString ligne = QStringLiteral("%1 : écart maximal %2\" en %3 (JJ %4 TT), borne %5\"")
                                  .arg(QLatin1String(NOMS_CORPS[c]), -8)
                                  .arg(pire[c], 0, 'f', vsop87 ? 3 : 1)
                                  .arg(latitudePire[c] ? QStringLiteral("latitude")
                                                       : QStringLiteral("longitude"))
                                  .arg(jjPire[c], 0, 'f', 2)
                                  .arg(borne);
        qInfo("%s", qPrintable(ligne));
        if (!(pire[c] <= borne))
            horsBorne << ligne;
    }
    QVERIFY2(horsBorne.isEmpty(), qPrintable(horsBorne.join(QStringLiteral("; "))));
}

// Rows of a table of places: one per instant and body, named by year and body.
void lignesDePlaces(const PlacesDate *table, int n)
{
    QTest::addColumn<double>("jjTT");
    QTest::addColumn<int>("corps");
    QTest::addColumn<double>("raDeg");
    QTest::addColumn<double>("decDeg");
    for (int i = 0; i < n; ++i) {
        const int annee = int(std::floor(2000.0 + (table[i].jjTT - JJ2000) / JOURS_PAR_AN_JULIEN));
        for (int c = 0; c < NB_CORPS; ++c) {
            const QString nom =
                QStringLiteral("%1 %2").arg(annee).arg(QLatin1String(NOMS_CORPS[c]));
            QTest::newRow(qPrintable(nom)) << table[i].jjTT << c << table[i].corps[c].raDeg
                                           << table[i].corps[c].decDeg;
        }
    }
}

// Empty when the direction v is within tolArcsec of the place (ra, dec); otherwise says by
// how much it misses.
QString ecartPlace(const Vec3 &v, double raDeg, double decDeg, double tolArcsec)
{
    const double ecart = separationArcsec(v, raDeg, decDeg);
    if (ecart <= tolArcsec)
        return QString();
    return QStringLiteral("%1\" de %2 %3 (calculé %4), borne %5\"")
        .arg(ecart, 0, 'f', 3)
        .arg(raDeg, 0, 'f', 7)
        .arg(decDeg, 0, 'f', 7)
        .arg(radec(v))
        .arg(tolArcsec);
}

// What the sky view shows of the Sun and the planets in the VSOP87 model at a fine precision
// (1e-8 rad, as the stars get the annual aberration with its eccentricity term and the
// nutation with all its terms), against swetest's apparent places of the true equator and
// equinox of date. The state holds them in the mean equator and equinox of date; the views
// add the nutation through obsFrame, as for the stars: nutMat turns them here. The scene's
// order of calls: the Sun, the Earth's rotation (the nutation, with UT), the planets.
void TestEphemerides::placesApparentes_data()
{
    lignesDePlaces(PLACES_APPARENTES, int(std::size(PLACES_APPARENTES)));
}

void TestEphemerides::placesApparentes()
{
    QFETCH(double, jjTT);
    QFETCH(int, corps);
    QFETCH(double, raDeg);
    QFETCH(double, decDeg);
    const double p = 1e-8;
    setModeleEphemerides(ModeleEphemerides::Vsop87);
    earthRotUT = JAMAIS_CALCULE;
    nutT = JAMAIS_CALCULE;
    const double d = jjTT - JJ2000;
    computeSun(d, p);
    updateEarthRotation(d - jul2deltaET(jjTT), p);
    computePlanets(d, p);

    const int k = PLANETE_DU_CORPS[corps];
    Vec3 vrai;
    m3_mulv(&vrai, &nutMat, k < 0 ? &sunDir : &planetGeo[k]);
    QString faute = ecartPlace(vrai, raDeg, decDeg, TOL_APPARENT_ARCSEC[corps]);
    QVERIFY2(faute.isEmpty(), qPrintable(faute));
    if (k < 0) {  // the planets' entry of the Sun is the same place, at the same distance
        m3_mulv(&vrai, &nutMat, &planetGeo[PLANETE_TERRE]);
        faute = ecartPlace(vrai, raDeg, decDeg, TOL_APPARENT_ARCSEC[corps]);
        QVERIFY2(faute.isEmpty(), qPrintable(faute));
        const double tolM = 1.0;
        QVERIFY(std::fabs(v3_norm(&planetGeo[PLANETE_TERRE]) - sunDist) < tolM);
    }
}

// At the start-up precision (1e-4 rad) the stars keep their mean places of date, without
// aberration or nutation; the Sun and the planets of the VSOP87 model keep their light time
// only, so that they stand among the stars where the sky shows them: swetest's astrometric
// places, mean equator and equinox of date, within the same bounds.
void TestEphemerides::placesAstrometriques_data()
{
    lignesDePlaces(PLACES_ASTROMETRIQUES, int(std::size(PLACES_ASTROMETRIQUES)));
}

void TestEphemerides::placesAstrometriques()
{
    QFETCH(double, jjTT);
    QFETCH(int, corps);
    QFETCH(double, raDeg);
    QFETCH(double, decDeg);
    const double p = 1e-4;
    setModeleEphemerides(ModeleEphemerides::Vsop87);
    const double d = jjTT - JJ2000;
    computeSun(d, p);
    computePlanets(d, p);
    const int k = PLANETE_DU_CORPS[corps];
    const QString faute =
        ecartPlace(k < 0 ? sunDir : planetGeo[k], raDeg, decDeg, TOL_APPARENT_ARCSEC[corps]);
    QVERIFY2(faute.isEmpty(), qPrintable(faute));
}

// The VSOP87 heliocentric records are in the ecliptic and equinox of date (at 1900 and 2100
// the J2000 frame is 1.4 degrees away): against swetest's heliocentric geometric places of
// the mean equinox of date, every 365.2 days, within the bounds of each planet. The frames of
// date of this program follow the IAU 1976 precession, 0.3" per century from the current
// one; the VSOP87 series of Uranus and Neptune, fitted to an older JPL ephemeris, are 1.4"
// and 2.1" from the current one by 2075, and 6e-5 AU in distance.
void TestEphemerides::heliocentriqueDeDate()
{
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("swetest"));
    QVERIFY2(!programme.isEmpty(), "swetest introuvable : lancer scripts/installe-dependances.sh");
    const char *const corps = "23C45678";  // Mercury, Venus, the Earth, Mars ... Neptune
    const double borneArcsec[NB_PLANETES] = {0.5, 0.5, 0.5, 0.5, 0.8, 0.8, 2.0, 2.5};
    const double borneUA[NB_PLANETES] = {5e-8, 5e-8, 5e-8, 2e-7, 2e-6, 5e-6, 8e-5, 8e-5};
    const int n = 201;  // one instant in ten of the geocentric table
    QProcess p;
    p.start(programme, {QStringLiteral("-bj%1").arg(JJ_DEBUT, 0, 'f', 1),
                        QStringLiteral("-n%1").arg(n), QStringLiteral("-s%1").arg(10 * PAS_J),
                        QStringLiteral("-p") + QLatin1String(corps), QStringLiteral("-fJlbr"),
                        QStringLiteral("-g,"), QStringLiteral("-head"), QStringLiteral("-hel"),
                        QStringLiteral("-true"), QStringLiteral("-nonut"),
                        QStringLiteral("-edir") + DOSSIER_EPHEMERIDES});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QString sortie = QString::fromLatin1(p.readAllStandardOutput());
    QVERIFY2(!sortie.contains(QLatin1String("warning"), Qt::CaseInsensitive), qPrintable(sortie.left(300)));
    const QStringList lignes = sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), n * NB_PLANETES);

    double pireAngle[NB_PLANETES] = {}, pireR[NB_PLANETES] = {};
    for (int i = 0; i < lignes.size(); ++i) {
        const int k = i % NB_PLANETES;
        const QStringList c = lignes[i].split(QLatin1Char(','));
        QCOMPARE(c.size(), 4);
        const double jj = c[0].toDouble();
        QVERIFY(std::fabs(jj - (JJ_DEBUT + (i / NB_PLANETES) * 10 * PAS_J)) < 1e-6);
        PlaneteHelio h;
        planeteVsop87Exacte(&h, jj - JJ2000, k);
        const double el = std::fabs(ecartArcsec(h.l * RAD_EN_DEG, c[1].toDouble()));
        const double eb = std::fabs(ecartArcsec(h.b * RAD_EN_DEG, c[2].toDouble()));
        pireAngle[k] = std::max(pireAngle[k], std::max(el, eb));
        pireR[k] = std::max(pireR[k], std::fabs(h.r - c[3].toDouble()));
        // x, y, z are the same place as l, b, r
        QVERIFY(std::fabs(std::hypot(std::hypot(h.x, h.y), h.z) - h.r) < 1e-12 * h.r);
        QVERIFY(std::fabs(h.z - h.r * std::sin(h.b)) < 1e-12 * h.r);
    }
    QStringList horsBorne;
    for (int k = 0; k < NB_PLANETES; ++k) {
        const QString ligne =
            QStringLiteral("%1 héliocentrique : écart maximal %2\" (borne %3\"), %4 UA (borne %5 UA)")
                .arg(QLatin1String(planetNames[k]), -8)
                .arg(pireAngle[k], 0, 'f', 3).arg(borneArcsec[k])
                .arg(pireR[k], 0, 'e', 1).arg(borneUA[k]);
        qInfo("%s", qPrintable(ligne));
        if (!(pireAngle[k] <= borneArcsec[k] && pireR[k] <= borneUA[k]))
            horsBorne << ligne;
    }
    QVERIFY2(horsBorne.isEmpty(), qPrintable(horsBorne.join(QStringLiteral("; "))));
}

// The interpolated records follow the full series within 0.001" (and 1e-9 relative in
// distance), for dates scattered over two centuries, for dates moving by a minute forward
// then backward through grid instants, as the clock does, and for long steps and a jump.
// So does the place the light left the planet, read from the same grid, for the planet's
// longest light time: against the full series at d less that time, turned to the ecliptic
// of d by the precession in longitude meanwhile (5029.0966" per century, Lieske et al.
// 1977; the ecliptic's own turn, 47" per century, moves it by 0.0002" at most).
void TestEphemerides::interpolation()
{
    const double tolRad = 0.001 * ARCSEC_EN_RAD;
    // the light time across the largest distance of each planet to the Earth, days
    const double distanceMaxUA[NB_PLANETES] = {1.47, 1.73, 0.0, 2.68, 6.46, 11.1, 21.1, 31.3};
    auto compare = [&](double d, int k) {
        PlaneteHelio a, b;
        planeteVsop87(&a, d, k);
        const double tau = distanceMaxUA[k] * TEMPS_LUMIERE_UA_J;
        const Vec3 emise = planeteVsop87Emise(d, tau, k);
        planeteVsop87Exacte(&b, d, k);
        const Vec3 u{a.x, a.y, a.z}, v{b.x, b.y, b.z};
        Vec3 x;
        const double angle = v3_norm(v3_cross(&x, &u, &v)) / (a.r * b.r);
        PlaneteHelio c;
        planeteVsop87Exacte(&c, d - tau, k);
        const double precession = 5029.0966 * ARCSEC_EN_RAD * tau / JOURS_PAR_SIECLE_JULIEN;
        const double cl = std::cos(c.l + precession), sl = std::sin(c.l + precession);
        const Vec3 w{c.r * std::cos(c.b) * cl, c.r * std::cos(c.b) * sl, c.z};
        const double angleEmise = v3_norm(v3_cross(&x, &emise, &w)) / (v3_norm(&emise) * c.r);
        return angle <= tolRad && std::fabs(a.r - b.r) <= 1e-9 * b.r
               && std::fabs(angle_mod_sym(a.l - b.l, DEUX_PI)) * std::cos(b.b) <= tolRad
               && std::fabs(a.b - b.b) <= tolRad && angleEmise <= tolRad
               && std::fabs(v3_norm(&emise) - c.r) <= 1e-9 * c.r;
    };
    for (int k = 0; k < NB_PLANETES; ++k) {
        // scattered: a pseudo-random walk over 1900-2100
        double d = -36524.0;
        for (int i = 0; i < 500; ++i) {
            d = -36524.0 + std::fmod(std::fabs(d) * 7.31 + 113.17 * i, 73048.0);
            QVERIFY2(compare(d, k), qPrintable(QStringLiteral("%1 à d = %2").arg(planetNames[k]).arg(d)));
        }
        // a clock running a day forward, then back, by the minute
        const double minute = 1.0 / MINUTES_PAR_JOUR;
        for (int i = 0; i <= 1440; i += 7)
            QVERIFY2(compare(9300.0 + i * minute, k), planetNames[k]);
        for (int i = 1440; i >= -1440; i -= 11)
            QVERIFY2(compare(9300.0 + i * minute, k), planetNames[k]);
        // a clock with steps longer than the grid's, then a jump back to short steps
        for (int i = 0; i < 60; ++i)
            QVERIFY2(compare(9300.0 + i * 0.3, k), planetNames[k]);
        for (int i = 0; i < 200; ++i)
            QVERIFY2(compare(-20000.0 + i * minute, k), planetNames[k]);
    }
}

// A change of model at the same instant recomputes the Sun and the planets at once; coming
// back gives the very values of the mean elements again; selecting the model in use keeps
// the caches.
void TestEphemerides::changementDeModele()
{
    const double d = 9300.25;
    const double p = 1e-4;  // the start-up precision
    computeSun(d, p);
    computePlanets(d, p);
    const double lonMoyen = sunLon;
    const Vec3 saturneMoyen = planetGeo[5];
    const PlaneteHelio terreMoyenne = planetHelio[PLANETE_TERRE];

    setModeleEphemerides(ModeleEphemerides::Vsop87);
    QCOMPARE(sunT, JAMAIS_CALCULE);
    QCOMPARE(planetsT, JAMAIS_CALCULE);
    computeSun(d, p);
    computePlanets(d, p);
    QCOMPARE(sunT, d);
    QCOMPARE(planetsT, d);
    // Saturn's mean elements are some 10' off in 2025; the Sun 10" or more
    Vec3 x;
    const double ecartSaturne = v3_norm(v3_cross(&x, &saturneMoyen, &planetGeo[5]))
                                / (v3_norm(&saturneMoyen) * v3_norm(&planetGeo[5]));
    QVERIFY2(ecartSaturne > 60 * ARCSEC_EN_RAD, qPrintable(QString::number(ecartSaturne / ARCSEC_EN_RAD)));
    QVERIFY(std::fabs(angle_mod_sym(sunLon - lonMoyen, DEUX_PI)) > 1 * ARCSEC_EN_RAD);
    QVERIFY(planetHelio[PLANETE_TERRE].z != 0.0);  // the Earth leaves the ecliptic of date a little

    // selecting it again keeps what was computed
    setModeleEphemerides(ModeleEphemerides::Vsop87);
    QCOMPARE(sunT, d);
    QCOMPARE(planetsT, d);

    setModeleEphemerides(ModeleEphemerides::ElementsMoyens);
    computeSun(d, p);
    computePlanets(d, p);
    QCOMPARE(planetGeo[5].x, saturneMoyen.x);
    QCOMPARE(planetGeo[5].y, saturneMoyen.y);
    QCOMPARE(planetGeo[5].z, saturneMoyen.z);
    QCOMPARE(planetHelio[PLANETE_TERRE].l, terreMoyenne.l);
    QCOMPARE(planetHelio[PLANETE_TERRE].z, 0.0);
    // the Sun's light time came from the VSOP87 distance (some 1e-5 AU away from the mean
    // elements' one, some milliseconds of light): equal within 0.01"
    QVERIFY(std::fabs(angle_mod_sym(sunLon - lonMoyen, DEUX_PI)) < 0.01 * ARCSEC_EN_RAD);
}

// What a scene update leaves for the views is the same, to the last bit, whatever was
// computed before, in either model: the clock running forward or back by the minute, a jump,
// another precision, the sunrise of a slice (1e-5 rad) or a satellite set at its epoch (1e-6
// rad) in between: a step's picture depends on its instant and the precision alone.
void TestEphemerides::sceneSansHistoire_data()
{
    QTest::addColumn<int>("modele");
    QTest::addColumn<double>("precision");
    QTest::addColumn<int>("histoire");
    QTest::addColumn<bool>("lune");
    const char *const histoires[] = {"en avant", "en arriere", "saut", "autre precision",
                                     "lever du Soleil", "satellite cree", "etat d'un satellite"};
    for (int m : {int(ModeleEphemerides::ElementsMoyens), int(ModeleEphemerides::Vsop87)})
        for (double p : {1e-4, 1e-7, 0.0})
            for (int h = 0; h < int(std::size(histoires)); ++h)
                for (bool lune : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3%4")
                                                 .arg(m == int(ModeleEphemerides::Vsop87)
                                                          ? QStringLiteral("VSOP87")
                                                          : QStringLiteral("éléments moyens"))
                                                 .arg(p)
                                                 .arg(QLatin1String(histoires[h]))
                                                 .arg(lune ? QString() : QStringLiteral(", sans Lune"))))
                        << m << p << h << lune;
}

void TestEphemerides::sceneSansHistoire()
{
    QFETCH(int, modele);
    QFETCH(double, precision);
    QFETCH(int, histoire);
    QFETCH(bool, lune);
    QVERIFY(setObserver(deg2rad(2.35), deg2rad(48.85)));
    const double minute = 1.0 / MINUTES_PAR_JOUR;
    for (const double dUT : {9200.8765, -8400.123}) {
        oublieTout(ModeleEphemerides(modele));
        scene(dUT, precision, lune);
        QCOMPARE(int(modeleEphemerides), modele);
        const EtatScene direct = etatScene();

        oublieTout(ModeleEphemerides(modele));
        switch (histoire) {
        case 0:
            for (int m = 45; m >= 1; --m)
                scene(dUT - m * minute, precision, lune);
            break;
        case 1:
            for (int m = 45; m >= 1; --m)
                scene(dUT + m * minute, precision, lune);
            break;
        case 2:
            scene(dUT + 4000.0, precision, lune);
            break;
        case 3:
            scene(dUT - minute, 1e-8, lune);
            scene(dUT, 1e-3, lune);
            break;
        case 4: {
            scene(dUT - minute, precision, lune);
            double lever = 0, coucher = 0;
            const double dTT = dUT + jul2deltaET(dUT + JJ2000);
            QVERIFY(sunRiseSet(dUT, dTT, obsLon, obsLat, 1, &lever, &coucher));
            break;
        }
        case 5:  // a satellite set from its elements: the Sun and its state at its epoch
            scene(dUT - minute, precision, lune);
            computeSun(0.0, 1e-6);
            updateEarthRotation(0.0, 1e-6);
            break;
        case 6:  // a satellite's state computed at another instant
            scene(dUT - minute, precision, lune);
            updateEarthRotation(-6000.0, 1e-6);
            break;
        }
        scene(dUT, precision, lune);
        const EtatScene obtenu = etatScene();
        QVERIFY2(obtenu == direct, qPrintable(QStringLiteral("d = %1 : %2 diffère")
                                                  .arg(dUT)
                                                  .arg(direct.difference(obtenu))));
    }
    oublieTout(ModeleEphemerides::ElementsMoyens);
    setObserver(0.0, PI / 4);
}

QTEST_GUILESS_MAIN(TestEphemerides)
#include "test_ephemerides.moc"
