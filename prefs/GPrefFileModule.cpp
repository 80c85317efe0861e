#include "GPrefFileModule.h"

#include "foundation/GException.h"

GPrefFileModule::GPrefFileModule(const GPathName& path, GEncodingRef encoding)
    : GPrefModule(std::move(encoding)), path_(path) {
    try {
        GPrefFileModule::ReadDict();
    } catch (const GException&) {
        // Starts with whatever was read.
    }
}

void GPrefFileModule::SaveAs(const GPathName& path) {
    path_ = path;
    SetDirty(true);
    GPrefFileModule::WriteDict();
}

void GPrefFileModule::ReadDict() { ReadFromFile(path_, GetEncoding().get()); }

void GPrefFileModule::WriteDict() {
    if (IsDirty()) WriteToFile(path_);
}
