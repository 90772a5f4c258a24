#pragma once
// The Creators API's access token: OAuth 2.0 client credentials from the token service the
// credential's version chooses (2.x: Amazon Cognito, scope "creatorsapi/default",
// form-encoded; 3.x: Login with Amazon, scope "creatorsapi::default", as JSON). One token
// per process and credential, kept in memory until 30 s before it runs out. Neither the
// secret nor the token is written anywhere.
#include <QString>

namespace vellumar {

struct Environment;
struct Settings;

// services/amazon_token_endpoint, else the token service of ids/amazon_credential_version
// (empty for a version that has none).
QString amazonTokenEndpoint(const Settings &settings);

// A token for the settings' credential: the kept one while it lasts, else a new one.
// Throws InputError for a missing credential or an unknown version, NetworkError when the
// token service refuses the credential or cannot be reached (the message names the
// settings to check, never the secret).
QString amazonCreatorsToken(const Environment &env);

// Forgets the kept token of the settings' credential (the search refused it).
void forgetAmazonCreatorsToken(const Settings &settings);

// "2" or "3" for a known credential version, else empty.
QString amazonCredentialGeneration(const Settings &settings);

} // namespace vellumar
