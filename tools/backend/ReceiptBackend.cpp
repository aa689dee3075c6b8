#include "tools/backend/ReceiptBackend.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace quorvel {

namespace {

// Frees an OpenSSL object on scope exit, so a throw part way through building the certificate
// still releases it. A null pointer is allowed, and callers test p after construction.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    explicit Owned(T* value) : p(value) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

// BIO_free returns an int, while Owned takes a function returning void, so this wrapper drops the
// result.
void FreeBio(BIO* b) {
    BIO_free(b);
}

// Lets the given writer fill a memory BIO and copies the bytes out. The writer must return 1 for
// success, as OpenSSL's PEM writers do.
std::string Pem(const std::function<int(BIO*)>& write) {
    Owned<BIO, FreeBio> bio(BIO_new(BIO_s_mem()));
    if (!bio.p || write(bio.p) != 1) throw std::runtime_error("cannot write PEM");
    char* data = nullptr;
    // data points into the BIO's own buffer, which is not a terminated string and goes away with
    // bio, hence the copy by size.
    const long size = BIO_get_mem_data(bio.p, &data);
    return std::string(data, static_cast<size_t>(size));
}

// Takes value in OpenSSL's configuration syntax. The certificate is passed as both issuer and
// subject because it signs itself.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("cannot make a certificate extension");
    // X509_add_ext stores a copy, so ext still belongs to this function and is freed below; -1
    // appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

nlohmann::json Record(bool sandbox) {
    return {
        {"transaction", "GPA.3301-2240-1917-55220"},
        {"data", {{"productId", "coins_pack_01"}, {"type", "Consumable"}, {"sandbox", sandbox}}}};
}

nlohmann::json Verification(int code, const char* status, const char* message) {
    return {{"code", code}, {"status", status}, {"message", message}};
}

}  // namespace

// Fills in every field and extension before signing, because the signature covers them all and a
// later change would invalidate it.
TestCertificate TestCertificate::Make() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> cert(X509_new());
    if (!key.p || !cert.p) throw std::runtime_error("cannot make a key");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.p, 2);
    // The mask keeps 31 bits, so the serial is not negative even where long has 32 bits.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.p),
                     static_cast<long>(std::random_device{}() & 0x7fffffff));
    // Starting an hour back lets a client whose clock runs slightly behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.p), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.p), 7L * 24 * 3600);
    X509_set_pubkey(cert.p, key.p);
    // This points at the name inside the certificate, so the entry lands there directly and name
    // must not be freed.
    X509_NAME* name = X509_get_subject_name(cert.p);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>("quorvel local receipt backend"), -1, -1, 0);
    X509_set_issuer_name(cert.p, name);
    AddExtension(cert.p, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.p, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Clients compare the host they dialled with this list. baseUrl uses the numeric address,
    // which has to match an IP entry, not a DNS one.
    AddExtension(cert.p, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(cert.p, key.p, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
    TestCertificate made;
    made.certificatePem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.p); });
    // The null cipher writes the key unencrypted, so the server can load it without a password.
    made.privateKeyPem = Pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.p, nullptr, nullptr, 0, nullptr, nullptr);
    });
    return made;
}

bool TestCertificate::Write(const std::string& certificatePath, const std::string& keyPath) const {
    std::ofstream certificate(certificatePath, std::ios::binary | std::ios::trunc);
    certificate << certificatePem;
    std::ofstream key(keyPath, std::ios::binary | std::ios::trunc);
    key << privateKeyPem;
    return certificate.good() && key.good();
}

// Matches the whole name, case included; an unknown name returns false and leaves mode as it was.
bool ReceiptBackend::ModeFromName(const std::string& name, Mode& mode) {
    static const std::pair<const char*, Mode> names[] = {
        {"success", Mode::Success},
        {"error", Mode::Error},
        {"already-validated", Mode::AlreadyValidated},
        {"duplicate-b", Mode::DuplicateB},
        {"not-verified", Mode::NotVerified},
        {"server-error", Mode::ServerError},
        {"malformed", Mode::Malformed},
        {"huge", Mode::Huge},
        {"slow", Mode::Slow},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            mode = value;
            return true;
        }
    }
    return false;
}

ReceiptBackend::ReceiptBackend(std::string workDir) : workDir_(std::move(workDir)) {}

// The thread uses server_, and destroying a joinable std::thread ends the program, so both are
// wound down before the members go.
ReceiptBackend::~ReceiptBackend() {
    Stop();
}

std::string ReceiptBackend::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

// Parses without exceptions; a body that is not JSON is kept as a plain string. Parsing comes
// before the lock to keep the locked part short.
void ReceiptBackend::Keep(const std::string& path, const std::string& body) {
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(
        {{"path", path}, {"body", parsed.is_discarded() ? nlohmann::json(body) : parsed}});
}

std::vector<nlohmann::json> ReceiptBackend::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

size_t ReceiptBackend::ReceivedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_.size();
}

// Returns true once the full slowDelay has passed and false when Stop ended the wait. The
// predicate ignores spurious wakeups and returns at once if stopping_ is already set.
bool ReceiptBackend::WaitSlow() {
    std::unique_lock<std::mutex> lock(mutex_);
    return !released_.wait_for(lock, slowDelay, [this] { return stopping_; });
}

bool ReceiptBackend::Start(std::string& error, int port) {
    const TestCertificate certificate = TestCertificate::Make();
    const std::string keyFile = workDir_ + "/key.pem";
    if (!certificate.Write(caFile(), keyFile)) {
        error = "cannot write the certificate into " + workDir_;
        return false;
    }
    server_ = std::make_unique<httplib::SSLServer>(caFile().c_str(), keyFile.c_str());
    if (!server_->is_valid()) {
        error = "cannot set up TLS with the made certificate";
        return false;
    }
    // Enough workers for every request a test keeps waiting at once.
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_->set_keep_alive_timeout(1);
    // 16 shifted left by 20 is 16,777,216 bytes, the largest request body accepted.
    server_->set_payload_max_length(16u << 20);
    // The browser build's page calls it from its own origin: answered like a public API, with
    // the preflight for a JSON body.
    server_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server_->Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    });

    // The pattern takes exactly one path segment after receipt/. The request is kept before the
    // mode is looked at, so requests answered with an error are counted too.
    server_->Post(R"(/v1/receipt/([^/]+))", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
        Keep(req.path, req.body);
        const nlohmann::json record = Record(sandbox);
        switch (mode_.load()) {
            case Mode::Error:
                res.status = 400;
                res.set_content(R"({"code":4012,"message":"The receipt is not genuine."})",
                                "application/json");
                return;
            case Mode::AlreadyValidated:
                res.status = 208;
                res.set_content(record.dump(), "application/json");
                return;
            case Mode::ServerError:
                res.status = 500;
                res.set_content("Internal Server Error", "text/plain");
                return;
            case Mode::Malformed:
                res.status = 200;
                res.set_content("{\"transaction\": \"GPA.1\", \"data\": {", "application/json");
                return;
            case Mode::Huge:
                res.status = 200;
                // Leading spaces are valid JSON whitespace, so these 10,485,760 bytes still parse
                // to the normal record.
                res.set_content(std::string(10u << 20, ' ') + record.dump(), "application/json");
                return;
            case Mode::Slow:
                if (!WaitSlow()) {
                    res.status = 503;
                    return;
                }
                break;
            default:
                break;
        }
        res.status = 200;
        res.set_content(record.dump(), "application/json");
    });

    // Here the verdict travels in the body: modes that set no status are sent as 200, even for a
    // failure or a duplicate.
    server_->Post("/v1/verify", [this](const httplib::Request& req, httplib::Response& res) {
        Keep(req.path, req.body);
        nlohmann::json answer = Verification(0, "success", "Purchase verified.");
        switch (mode_.load()) {
            case Mode::Error:
                answer = Verification(20031, "failure", "Purchase token is invalid.");
                break;
            case Mode::AlreadyValidated:
                answer = Verification(20015, "failure", "Duplicate purchase.");
                break;
            case Mode::DuplicateB:
                // A non-zero code comes with status "success", so only the code and message tell
                // this from a new purchase.
                answer = Verification(20043, "success", "Duplicate purchase.");
                break;
            case Mode::NotVerified:
                answer = Verification(20016, "not_verified", "Could not verify.");
                break;
            case Mode::ServerError:
                res.status = 500;
                res.set_content("Internal Server Error", "text/plain");
                return;
            case Mode::Malformed:
                res.set_content("{\"code\": ", "application/json");
                return;
            case Mode::Huge:
                res.set_content(std::string(10u << 20, ' ') + answer.dump(), "application/json");
                return;
            case Mode::Slow:
                if (!WaitSlow()) {
                    res.status = 503;
                    return;
                }
                break;
            default:
                break;
        }
        res.set_content(answer.dump(), "application/json");
    });

    // Binding happens before the thread starts, so the port is known, and a failure reported, by
    // the time Start returns.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                      : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        error = "cannot listen on 127.0.0.1" + (port ? ":" + std::to_string(port) : std::string());
        return false;
    }
    {
        // Clears the flag left by an earlier Stop; otherwise slow answers after a restart would be
        // let go immediately.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the server runs would be lost and leave it listening for good.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Wakes the slow handlers before stopping the server, since the join would otherwise wait for
// them. The server is destroyed only after the join because the thread runs inside it. Without a
// running server the call does nothing lasting.
void ReceiptBackend::Stop() {
    {
        // Setting the flag under the lock keeps a waiter from testing it, missing the notification
        // and then sleeping the full delay.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace quorvel
