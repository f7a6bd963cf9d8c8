#pragma once

class DocumentFinisher;
class StampNumbering;

// What a front end hands the run beside the job, for the steps that are its own: each
// converted document finished, and the stamp's numbers. Neither belongs to the job's value.
struct RunSteps
{
    StampNumbering *numbering = nullptr; // asked only when the job's stamp is on
    DocumentFinisher *finisher = nullptr;
};
