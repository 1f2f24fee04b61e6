#pragma once

#include <functional>
#include <memory>

#include <wx/arrstr.h>

#include "ComponentInterface.h"

class PluginManagerInterface;

using PluginID = wxString;
using FilePath = wxString;
using PluginPaths = wxArrayString;
using FileExtensions = wxArrayString;

//! Finds, validates and loads one family of plug-ins
class PluginProvider : public ComponentInterface
{
public:
    //! Checks a loaded plug-in in the registration process
    class Validator
    {
    public:
        virtual ~Validator();
        virtual void Validate(ComponentInterface& pluginInterface) = 0;
    };

    //! Receives the provider and each component found; answers the new plug-in's id
    using RegistrationCallback = std::function<const PluginID&(PluginProvider*, ComponentInterface*)>;

    ~PluginProvider() override;

    virtual bool Initialize() = 0;
    virtual void Terminate() = 0;
    virtual EffectFamilySymbol GetOptionalFamilySymbol() = 0;
    virtual const FileExtensions& GetFileExtensions() = 0;
    virtual FilePath InstallPath() = 0;
    virtual void AutoRegisterPlugins(PluginManagerInterface& pluginManager) = 0;
    virtual bool SupportsCustomPaths() const;
    virtual PluginPaths FindModulePaths(PluginManagerInterface& pluginManager) = 0;
    //! Answers the number of components found; fills errorMessage when something went wrong
    virtual unsigned DiscoverPluginsAtPath(
        const ::PluginPath& path, TranslatableString& errorMessage, const RegistrationCallback& callback)
        = 0;
    virtual bool CheckPluginExists(const ::PluginPath& path) const = 0;
    virtual std::unique_ptr<Validator> MakeValidator() const;
    virtual std::unique_ptr<ComponentInterface> LoadPlugin(const ::PluginPath& path) = 0;
};
