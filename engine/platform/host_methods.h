#pragma once
// Static methods of the host application, looked up by class, name and JNI signature on every
// call. One interface, two backends: JNI when a Java VM is present, an in-process registry on the
// desktop. A method that cannot be found is reported, never fatal.

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The signatures a host method may have: no argument or one Java string, void or boolean result.
inline constexpr std::string_view kHostVoidSignature = "()V";
inline constexpr std::string_view kHostStringArgSignature = "(Ljava/lang/String;)V";
inline constexpr std::string_view kHostBoolSignature = "()Z";

enum class HostMethodKind { Void, VoidWithString, Bool };

// Whether `signature` is the one signature a method of `kind` can be called with.
bool hostSignatureFits(HostMethodKind kind, std::string_view signature);

class HostMethods {
 public:
  virtual ~HostMethods() = default;

  // Class names are slash-separated ("org/example/AppActivity"). Each call returns whether the
  // method was found and called; a signature that does not fit the call counts as not found.
  virtual bool callVoid(std::string_view className, std::string_view methodName,
                        std::string_view signature) = 0;
  virtual bool callVoidWithString(std::string_view className, std::string_view methodName,
                                  std::string_view signature, const std::string& arg) = 0;
  // The method's answer, or nullopt when it was not found.
  virtual std::optional<bool> callBool(std::string_view className, std::string_view methodName,
                                       std::string_view signature) = 0;
};

}  // namespace eng
