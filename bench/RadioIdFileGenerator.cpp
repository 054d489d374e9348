/*
 * Builds a made-up user list in memory from a seed, a number of users and a table of countries.
 * The users are first divided over the country codes, then a single writer goes through the codes
 * in ascending order and appends a line per ID. That writer holds the random generator and the
 * last person written, so adding, removing or moving a draw changes the lines that follow.
 */
#include "RadioIdFileGenerator.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {
using Words = QList<QByteArray>;

// The weight belongs to the country and is split evenly over its codes: Germany's 30 over four
// codes is 7.5 for each. Prefixes, names and cities must not be empty, since pick() indexes them
// without a check; only states may be. No value may hold a comma, since line() writes values
// unquoted.
struct Country
{
    QList<int> codes;
    QByteArray name;
    int weight; // share of the list's users, roughly as in the real list
    Words prefixes;
    Words firstNames;
    Words lastNames;
    Words cities;
    Words states; // empty: the country's users give none
    bool doubleSurname = false;
};

// Built on the first call and kept until the program ends. Code::country and
// UserWriter::m_previous point into the list and are compared by address, so it must stay one
// unchanging object.
const std::vector<Country> &countries()
{
    static const std::vector<Country> list{
        {{202},
         "Greece",
         6,
         {"SV", "SZ"},
         {"Γιώργος", "Νίκος", "Κώστας", "Δημήτρης", "Ιωάννης"},
         {"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου"},
         {"Αθήνα", "Θεσσαλονίκη", "Πάτρα", "Ηράκλειο"},
         {"Αττική", "Κεντρική Μακεδονία", "Κρήτη"}},
        {{204},
         "Netherlands",
         10,
         {"PA", "PD", "PE"},
         {"Jan", "Pieter", "Dirk", "Johan"},
         {"de Vries", "van Dijk", "Bakker", "Jansen"},
         {"Amsterdam", "Rotterdam", "Utrecht", "Groningen"},
         {"Noord-Holland", "Zuid-Holland", "Utrecht"}},
        {{208},
         "France",
         8,
         {"F1", "F4", "F5"},
         {"François", "Jérôme", "Hélène", "Stéphane"},
         {"Lefèvre", "Martin", "Bérard", "Dupont"},
         {"Besançon", "Orléans", "Nîmes", "Paris"},
         {"Île-de-France", "Bretagne", "Provence-Alpes-Côte d'Azur"}},
        {{214},
         "Spain",
         12,
         {"EA", "EB", "EC"},
         {"José María", "Íñigo", "Agustín", "Begoña"},
         {"García", "Fernández", "Muñoz", "Núñez"},
         {"Málaga", "A Coruña", "Cádiz", "León"},
         {"Andalucía", "Galicia", "Castilla y León", "Cataluña"},
         true},
        {{222},
         "Italy",
         12,
         {"IZ", "IK", "IU"},
         {"Niccolò", "Giuseppe", "Luca", "Francesco"},
         {"Rossi", "Bianchi", "Esposito", "Ricci"},
         {"Roma", "Milano", "Napoli", "Forlì"},
         {"Lazio", "Lombardia", "Campania"}},
        {{230},
         "Czech Republic",
         10,
         {"OK", "OL"},
         {"Jiří", "Zdeněk", "Tomáš", "Václav", "Ondřej", "Lukáš"},
         {"Dvořák", "Novák", "Černý", "Procházka", "Kučera", "Pospíšil"},
         {"Praha", "Brno", "Plzeň", "České Budějovice", "Hradec Králové", "Ústí nad Labem"},
         {"Praha", "Jihomoravský kraj", "Plzeňský kraj", "Královéhradecký kraj"}},
        {{231},
         "Slovakia",
         4,
         {"OM"},
         {"Ľubomír", "Štefan", "Ján", "Juraj"},
         {"Horváth", "Kováč", "Varga", "Tóth"},
         {"Bratislava", "Košice", "Žilina", "Prešov"},
         {"Bratislavský kraj", "Košický kraj", "Žilinský kraj"}},
        {{234, 235},
         "United Kingdom",
         16,
         {"G", "M", "2E"},
         {"John", "David", "Peter", "Ian"},
         {"Smith", "Jones", "Taylor", "O'Brien"},
         {"London", "Manchester", "Leeds", "Bristol"},
         {"England", "Scotland", "Wales"}},
        {{250},
         "Russia",
         12,
         {"R", "UA", "RA"},
         {"Алексей", "Дмитрий", "Сергей", "Юрий", "Олег"},
         {"Иванов", "Смирнов", "Кузнецов", "Щербаков", "Щукин"},
         {"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург"},
         {"Московская область", "Ленинградская область", "Свердловская область"}},
        {{255},
         "Ukraine",
         6,
         {"UR", "UT", "US"},
         {"Олександр", "Андрій", "Юрій", "Сергій"},
         {"Шевченко", "Бондаренко", "Коваленко", "Ткаченко"},
         {"Київ", "Харків", "Львів", "Одеса"},
         {}},
        {{260},
         "Poland",
         10,
         {"SP", "SQ", "SO"},
         {"Łukasz", "Wojciech", "Grzegorz", "Paweł"},
         {"Wiśniewski", "Wójcik", "Kowalczyk", "Zieliński"},
         {"Łódź", "Kraków", "Gdańsk", "Wrocław", "Poznań"},
         {"Małopolskie", "Śląskie", "Pomorskie"}},
        {{262, 263, 264, 265},
         "Germany",
         30,
         {"DL", "DO", "DJ", "DB"},
         {"Jürgen", "Hans-Jürgen", "Günter", "Jörg", "Uwe", "Michael"},
         {"Müller", "Schröder", "Weiß", "Bäcker", "Schäfer", "Groß"},
         {"München", "Köln", "Düsseldorf", "Nürnberg", "Berlin", "Lübeck"},
         {"Bayern", "Nordrhein-Westfalen", "Baden-Württemberg", "Thüringen"}},
        {{286},
         "Türkiye",
         5,
         {"TA", "TB"},
         {"Ömer", "Çağlar", "Şükrü", "İsmail"},
         {"Yılmaz", "Şahin", "Çelik", "Öztürk"},
         {"İstanbul", "Ankara", "İzmir", "Eskişehir"},
         {"İstanbul", "Ankara", "İzmir"}},
        {{302},
         "Canada",
         12,
         {"VE", "VA"},
         {"Jean-François", "Michel", "Robert", "Gaétan"},
         {"Tremblay", "Gagné", "Côté", "Smith"},
         {"Montréal", "Québec", "Toronto", "Ottawa", "Trois-Rivières"},
         {"Québec", "Ontario", "British Columbia"}},
        {{310, 311, 312, 313, 314, 315, 316, 317},
         "United States",
         110,
         {"K", "W", "N", "KD", "KF", "WA"},
         {"John", "Michael", "Robert A", "David", "James", "William", "Christopher", "Jennifer"},
         {"Smith", "Johnson", "Williams", "Rodriguez", "Montgomery", "Richardson", "Miller"},
         {"Colorado Springs", "Salt Lake City", "Fort Lauderdale", "San José", "Minneapolis", "Philadelphia",
          "Oklahoma City"},
         {"Colorado", "Utah", "Florida", "California", "Minnesota", "Pennsylvania", "Oklahoma",
          "Massachusetts"}},
        {{334},
         "México",
         6,
         {"XE", "XF"},
         {"José", "Jesús", "María", "Héctor"},
         {"Pérez", "González", "Hernández", "Muñoz"},
         {"Ciudad de México", "Guadalajara", "Mérida", "Querétaro"},
         {"Jalisco", "Nuevo León", "Yucatán", "CDMX"},
         true},
        {{440, 441},
         "Japan",
         8,
         {"JA", "JH", "JR"},
         {"太郎", "健", "誠", "翔太"},
         {"山田", "佐藤", "鈴木", "高橋"},
         {"東京", "大阪", "横浜", "名古屋"},
         {"東京都", "大阪府", "神奈川県", "愛知県"}},
        {{460},
         "China",
         5,
         {"BG", "BH", "BD"},
         {"伟", "芳", "强", "磊"},
         {"王", "李", "张", "刘"},
         {"北京", "上海", "广州", "深圳"},
         {"北京市", "上海市", "广东省"}},
        {{505},
         "Australia",
         10,
         {"VK"},
         {"Bruce", "Sheila", "Craig", "Michael"},
         {"Wilson", "Taylor", "Nguyen", "White"},
         {"Sydney", "Melbourne", "Brisbane", "Perth"},
         {"New South Wales", "Victoria", "Queensland"}},
        {{655},
         "South Africa",
         3,
         {"ZS", "ZR"},
         {"Pieter", "Johan", "Thabo"},
         {"van der Merwe", "Botha", "Nkosi"},
         {"Johannesburg", "Pretoria", "Durban"},
         {"Gauteng", "Western Cape", "KwaZulu-Natal"}},
        {{724},
         "Brazil",
         8,
         {"PY", "PU", "PP"},
         {"João", "José", "Antônio", "Sebastião"},
         {"Silva", "Gonçalves", "Araújo", "Simões"},
         {"São Paulo", "Brasília", "Florianópolis", "Goiânia"},
         {"São Paulo", "Paraná", "Santa Catarina"},
         true},
    };
    return list;
}

// A country code with its share of the users. Its IDs lie in a block of their own: code 230 covers
// 2300001 to 2309999.
struct Code
{
    int code;
    const Country *country;
    int users = 0;
};

// Shares the users out over the country codes by weight; no code holds more than its 9999 IDs.
std::vector<Code> plan(int users)
{
    std::vector<Code> codes;
    double totalWeight = 0;
    for (const Country &country : countries()) {
        for (int code : country.codes)
            codes.push_back({code, &country});
        // Added once per country, before further codes are handed out, so those codes divide their
        // country's share and do not enlarge it. The weights add up to 303.
        totalWeight += country.weight;
    }
    // The 33 codes of the table hold 33 × 9999 = 329,967 users, so 300,000 fit without further
    // codes, while 400,000 need 41 codes, eight more.
    constexpr int perCode = 9999;
    // A list larger than the real one takes further codes, given to the countries in turn.
    for (int next = 200, country = 0; qint64(perCode) * qint64(codes.size()) < users; ++next) {
        // A code already in use is skipped without using up a country's turn: 200 goes to Greece,
        // 201 to the Netherlands, 202 is taken, and 203 goes to France.
        if (std::any_of(codes.begin(), codes.end(), [next](const Code &code) { return code.code == next; }))
            continue;
        codes.push_back({next, &countries()[size_t(country++) % countries().size()]});
    }
    // Further codes were appended at the end; sorting puts them in their place, as IDs come out in
    // the order of the codes.
    std::sort(codes.begin(), codes.end(), [](const Code &a, const Code &b) { return a.code < b.code; });
    users = int(std::min<qint64>(users, qint64(perCode) * qint64(codes.size())));
    int given = 0;
    for (Code &code : codes) {
        const auto codesOfCountry = std::count_if(
            codes.begin(), codes.end(), [&code](const Code &c) { return c.country == code.country; });
        const double share = code.country->weight / totalWeight / double(codesOfCountry);
        // Rounds down and stops at the limit. Of 300,000 users the Czech Republic gets 300,000 ×
        // 10 / 303 = 9900, while each of the eight United States codes would get 13,613 and is
        // held to 9999.
        code.users = std::min(perCode, int(users * share));
        given += code.users;
    }
    // Hands out what rounding and the limit left over, one user at a time to each code with room.
    // It ends because the loop above made room for at least `users`.
    for (size_t i = 0; given < users; i = (i + 1) % codes.size()) {
        if (codes[i].users < perCode) {
            ++codes[i].users;
            ++given;
        }
    }
    return codes;
}

// Appends one line per call to the caller's array, which must outlive the writer. The last
// person's fields stay in the members, so that a further ID of the same person repeats them
// exactly.
class UserWriter
{
public:
    UserWriter(QByteArray &out, quint32 seed, RadioIdFileGenerator::Scripts scripts)
        : m_out(out), m_random(seed), m_mixed(scripts == RadioIdFileGenerator::Scripts::Mixed)
    {
    }

    // The first user of a run of one country is always a new person, since m_previous does not
    // match yet. After that about 6 in 100 calls repeat the person before, even across two
    // neighbouring codes of the same country.
    void write(int id, const Country &country)
    {
        // One person with several radios: the next ID under the same call sign and name.
        if (m_previous == &country && chance(6)) {
            line(id, country);
            return;
        }
        m_previous = &country;
        m_callSign = pick(country.prefixes) + QByteArray::number(m_random.bounded(10));
        const int letters = chance(70) ? 3 : 2;
        for (int i = 0; i < letters; ++i)
            m_callSign.append(char('A' + m_random.bounded(26)));
        // Many users give a middle name with the first; Spanish and Portuguese names carry two surnames.
        QByteArray first = pick(textsOf(country).firstNames);
        if (chance(40))
            first += ' ' + pick(textsOf(country).firstNames);
        // Kept in a variable because textsOf() may return another country at each call: the
        // country that gave the first surname decides whether a second one follows.
        const Country &surnames = textsOf(country);
        QByteArray last = pick(surnames.lastNames);
        if (surnames.doubleSurname)
            last += ' ' + pick(textsOf(country).lastNames);
        // A first name is never "None", as 0 percent never comes true, but it can still become a
        // blank or end in one.
        m_first = quirky(first, 0);
        m_last = quirky(last, 2);
        m_city = quirky(pick(textsOf(country).cities), 1);
        // One country serves both the test and the pick. With a second call in mixed mode, the
        // test could see one country and the pick land on Ukraine, whose list of states is empty.
        const Country &states = textsOf(country);
        m_state = states.states.isEmpty() || chance(20) ? QByteArray() : quirky(pick(states.states), 2);
        line(id, country);
    }

private:
    // The country whose words the next text is drawn from.
    const Country &textsOf(const Country &own)
    {
        // No draw is made here, while mixed mode draws once per text, so with one seed the two
        // modes part ways after the first call sign.
        if (!m_mixed)
            return own;
        return countries()[m_random.bounded(int(countries().size()))];
    }

    bool chance(int percent) { return m_random.bounded(100) < percent; }
    const QByteArray &pick(const Words &words) { return words[m_random.bounded(int(words.size()))]; }

    // The oddities of the real list: "None" where a user gave nothing, a lone blank, a blank left at the end.
    QByteArray quirky(const QByteArray &value, int nonePercent)
    {
        if (chance(nonePercent))
            return "None";
        // Of the rolls 0 to 999, 0 to 14 give a lone blank, 15 to 44 a trailing one, and the other
        // 955 the value as it is.
        const int roll = m_random.bounded(1000);
        if (roll < 15)
            return " ";
        if (roll < 45)
            return value + ' ';
        return value;
    }

    // The order of the fields must match the header that generate() writes.
    void line(int id, const Country &country)
    {
        m_out.append(QByteArray::number(id))
            .append(',')
            .append(m_callSign)
            .append(',')
            .append(m_first)
            .append(',')
            .append(m_last)
            .append(',')
            .append(m_city)
            .append(',')
            .append(m_state)
            .append(',')
            .append(country.name)
            .append('\n');
    }

    QByteArray &m_out;
    QRandomGenerator m_random;
    bool m_mixed = false;
    const Country *m_previous = nullptr;
    QByteArray m_callSign;
    QByteArray m_first;
    QByteArray m_last;
    QByteArray m_city;
    QByteArray m_state;
};
} // namespace

QByteArray RadioIdFileGenerator::generate(int users, quint32 seed, Scripts scripts)
{
    QByteArray out;
    out.reserve(qsizetype(users) * 80 + 64);
    out.append("RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY\n");
    UserWriter writer(out, seed, scripts);
    // With 3 users in code 230, i × 9999 / 3 + 1 gives 1, 3334 and 6667, so the IDs are 2300001,
    // 2303334 and 2306667. As a code has at most 9999 users, each step is at least 1 and no ID
    // comes twice.
    for (const Code &code : plan(users)) {
        // Spread over the code's range, ascending like the real list.
        for (int i = 0; i < code.users; ++i)
            writer.write(code.code * 10000 + int(qint64(i) * 9999 / code.users) + 1, *code.country);
    }
    return out;
}

bool RadioIdFileGenerator::writeFile(const QString &path, int users, quint32 seed, QString *error,
                                     Scripts scripts)
{
    QFile file(path);
    // Opening empties an existing file, so a failed write can leave it incomplete. Without flush()
    // an error in writing buffered bytes could show only when the file closes, after true was
    // returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(generate(users, seed, scripts)) < 0 || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Finds the exact word at any position; other arguments are ignored and leave the default.
RadioIdFileGenerator::Scripts RadioIdFileGenerator::scriptsFromArguments(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("mixed")) ? Scripts::Mixed : Scripts::ByCountry;
}

const char *RadioIdFileGenerator::name(Scripts scripts)
{
    return scripts == Scripts::Mixed ? "mixed-script" : "by-country";
}
